#include "signaturefolderlock.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QDir>

#include <chrono>

namespace {

// A run with the set takes seconds and its converter stops itself after three minutes;
// a batch of a thousand people takes under a minute.
constexpr std::chrono::minutes LongestWait(10);

}  // namespace

SignatureFolderLock::SignatureFolderLock(const QString& folder)
    : m_lock(std::make_unique<QLockFile>(lockPath(folder)))
{
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(int(std::chrono::milliseconds(LongestWait).count())))
        return;
    if (m_lock->error() == QLockFile::LockFailedError)
        throw ReportableError(QStringLiteral("Папка подписей \"%1\" занята другой программой, "
                                             "которая пишет в неё подписи, дольше %2 минут")
                                  .arg(shownPath(folder))
                                  .arg(LongestWait.count()));
    m_lock.reset();  // no lock file can be made there
}

SignatureFolderLock::~SignatureFolderLock() = default;

QString SignatureFolderLock::lockPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral(".kvarelin.lock"));
}
