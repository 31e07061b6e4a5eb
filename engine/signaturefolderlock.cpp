#include "signaturefolderlock.h"

#include "interruption.h"
#include "readfile.h"
#include "reportableerror.h"
#include "waitlistener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <chrono>
#include <optional>

namespace {

// A run with the set takes seconds and its converter stops itself after three minutes;
// a batch of a thousand people takes under a minute.
constexpr std::chrono::minutes LongestWait(10);
// A lock file is made empty and written at once: one found empty gets this long to be
// written before it counts as left empty.
constexpr std::chrono::seconds EmptyLockGrace(2);
// How often a waiting run looks at the lock and at a stop asked for.
constexpr std::chrono::milliseconds PollInterval(100);

// The owner a lock file names, as QLockFile writes it: a line each for the process id, the
// program, the host name, the machine's id and the boot's id.
struct LockOwner
{
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machineId;
};

struct LockFileReading
{
    enum State { Missing, Unreadable, Empty, Unrecognised, Read } state = Missing;
    LockOwner owner;
    QString error;  // why it could not be read
};

LockFileReading readLockFile(const QString& path)
{
    LockFileReading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!file.exists())
            return reading;
        reading.state = LockFileReading::Unreadable;
        reading.error = file.errorString();
        return reading;
    }
    const QList<QByteArray> lines = file.read(4096).split('\n');
    if (lines.size() == 1 && lines.first().isEmpty()) {
        reading.state = LockFileReading::Empty;
        return reading;
    }
    bool isNumber = false;
    reading.owner.pid = lines.first().toLongLong(&isNumber);
    if (!isNumber || reading.owner.pid <= 0) {
        reading.state = LockFileReading::Unrecognised;
        return reading;
    }
    reading.state = LockFileReading::Read;
    reading.owner.program = QString::fromUtf8(lines.value(1));
    reading.owner.host = QString::fromUtf8(lines.value(2));
    reading.owner.machineId = lines.value(3);
    return reading;
}

// As QLockFile judges it: the machine's id when both sides know one, else the host name.
bool isOnThisMachine(const LockOwner& owner)
{
    const QByteArray machineId = QSysInfo::machineUniqueId();
    if (!owner.machineId.isEmpty() && !machineId.isEmpty())
        return owner.machineId == machineId;
    return owner.host.isEmpty() || owner.host == QSysInfo::machineHostName();
}

QString ownerText(const LockOwner& owner)
{
    if (owner.program.isEmpty())
        return SignatureFolderLock::tr("process %1").arg(owner.pid);
    return SignatureFolderLock::tr("%1 (process %2)")
        .arg(owner.program, QString::number(owner.pid));
}

// QLockFile never makes a link or anything but a plain file, and reading a pipe in its
// place would hang: such a thing is refused before QLockFile looks at it.
void refuseWhatIsNoLockFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        throw ReportableError(
            info.exists()
                ? SignatureFolderLock::tr(
                      "The signature folder's lock file \"%1\" is a symbolic link to \"%2\". "
                      "Kvarelin makes its lock as a plain file: delete the link.")
                      .arg(shownPath(path), target)
                : SignatureFolderLock::tr(
                      "The signature folder's lock file \"%1\" is a symbolic link to \"%2\", "
                      "which does not exist. Kvarelin makes its lock as a plain file: delete the "
                      "link.")
                      .arg(shownPath(path), target));
    }
    if (info.exists() && !info.isFile())
        throw ReportableError(
            SignatureFolderLock::tr("\"%1\", in the place of the signature folder's lock file, is "
                                    "not a plain file. Move it away or delete it.")
                .arg(shownPath(path)));
}

}  // namespace

SignatureFolderLock::SignatureFolderLock(const QString& folder)
    : m_lock(std::make_unique<QLockFile>(lockPath(folder)))
{
    m_lock->setStaleLockTime(0);
    const QString path = m_lock->fileName();
    const QString minutes = QString::number(LongestWait.count());
    const QDeadlineTimer deadline(LongestWait);
    std::optional<QDeadlineTimer> emptyGrace;
    AnnouncedWait wait;
    for (;;) {
        Interruption::throwIfRequested();
        refuseWhatIsNoLockFile(path);
        // Takes the lock, or a lock whose owner on this machine has ended.
        if (m_lock->tryLock(0))
            return;
        if (m_lock->error() != QLockFile::LockFailedError || !QFileInfo(folder).isWritable()) {
            // No lock file can be made or taken over there; writing the set fails on its own.
            m_lock.reset();
            return;
        }

        const LockFileReading reading = readLockFile(path);
        switch (reading.state) {
        case LockFileReading::Missing: continue;  // its owner just ended
        case LockFileReading::Unreadable:
            throw ReportableError(
                tr("The signature folder's lock file \"%1\" cannot be read (%2), so the program "
                   "that holds the folder is not known. If no Kvarelin is writing signatures into "
                   "the folder, have the file deleted.")
                    .arg(shownPath(path), reading.error));
        case LockFileReading::Empty:
        case LockFileReading::Unrecognised:
            if (!emptyGrace)
                emptyGrace.emplace(EmptyLockGrace);
            if (!emptyGrace->hasExpired())
                break;
            throw ReportableError(
                (reading.state == LockFileReading::Empty
                     ? tr("The signature folder's lock file \"%1\" is empty, so it names no "
                          "program that holds the folder. If no Kvarelin is writing signatures "
                          "into the folder, delete the file.")
                     : tr("The signature folder's lock file \"%1\" names no program that holds "
                          "the folder. If no Kvarelin is writing signatures into the folder, "
                          "delete the file."))
                    .arg(shownPath(path)));
        case LockFileReading::Read: {
            const LockOwner& owner = reading.owner;
            // QLockFile takes over a lock whose owner has ended only by writing to it.
            if (!QFileInfo(path).isWritable())
                throw ReportableError(
                    tr("You may not write the signature folder's lock file \"%1\", made by %2, "
                       "so Kvarelin could not take it over once that program ends. If no "
                       "Kvarelin is writing signatures into the folder, have the file deleted by "
                       "its owner or an administrator.")
                        .arg(shownPath(path), ownerText(owner)));
            const bool here = isOnThisMachine(owner);
            if (deadline.hasExpired()) {
                if (here)
                    throw ReportableError(
                        tr("The signature folder \"%1\" has been held for more than %2 minutes "
                           "by another program that writes signatures into it.")
                            .arg(shownPath(folder), minutes));
                throw ReportableError(
                    tr("The signature folder \"%1\" is still held by %2 on the computer \"%3\" "
                       "after %4 minutes. If no Kvarelin runs on \"%3\" any more, delete the file "
                       "\"%5\".")
                        .arg(shownPath(folder), ownerText(owner), owner.host, minutes,
                             shownPath(path)));
            }
            wait.start(here ? tr("Waiting for the signature folder \"%1\": %2 is writing "
                                 "signatures into it. Waiting at most %3 minutes.")
                                  .arg(shownPath(folder), ownerText(owner), minutes)
                            : tr("Waiting for the signature folder \"%1\": %2 on the computer "
                                 "\"%3\" holds it. Waiting at most %4 minutes; if no Kvarelin "
                                 "runs on \"%3\" any more, delete the file \"%5\".")
                                  .arg(shownPath(folder), ownerText(owner), owner.host, minutes,
                                       shownPath(path)));
            break;
        }
        }
        QThread::msleep(PollInterval.count());
    }
}

SignatureFolderLock::~SignatureFolderLock() = default;

QString SignatureFolderLock::lockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".kvarelin.lock"));
}
