#include "libreofficeresident.h"

#include "helper/officeprotocol.h"
#include "libreofficeprofile.h"
#include "libreofficesockets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

namespace {

// How long an office may take to end when asked, before it is killed.
constexpr std::chrono::seconds QuitLimit(5);
// Tries, ten milliseconds apart, at removing the folder of an office just killed.
constexpr int FolderRemovalAttempts = 100;

QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

QString field(const QByteArray& line, qsizetype index)
{
    const QList<QByteArray> fields = line.split('\t');
    if (index >= fields.size())
        return {};
    const std::string text = OfficeProtocol::unescapeField(
        std::string_view(fields[index].constData(), size_t(fields[index].size())));
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool isKind(const QByteArray& line, std::string_view kind)
{
    return line.split('\t').constFirst() == QByteArrayView(kind.data(), qsizetype(kind.size()));
}

}  // namespace

ResidentLibreOffice::ResidentLibreOffice(QString helper, QString office, QString profileFolder)
    : m_helper(std::move(helper))
    , m_office(std::move(office))
    , m_profileFolder(std::move(profileFolder))
{
}

ResidentLibreOffice::~ResidentLibreOffice()
{
    stop();
}

void ResidentLibreOffice::start()
{
    if (m_process.isRunning())
        return;
    kill();
    m_startError.clear();
    m_folder.emplace(QDir::tempPath() + QStringLiteral("/kvarelin-office-XXXXXX"));
    if (!m_folder->isValid()) {
        m_startError = tr("A temporary folder for LibreOffice could not be created: %1")
                           .arg(m_folder->errorString());
        m_folder.reset();
        return;
    }
    // The helper loads the UNO libraries of the office it drives, from its program folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString programFolder = QFileInfo(m_office).absolutePath();
    const QString libraryPath = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                       libraryPath.isEmpty() ? programFolder : programFolder + u':' + libraryPath);
    // UNO makes the user's configuration folder (~/.config) as it starts, in the helper and
    // in the office, unless the one named exists; the office's settings live in its profile,
    // so a folder of its own does.
    const QString configuration = m_folder->filePath(QStringLiteral("config"));
    QDir().mkpath(configuration);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configuration);
    keepDesktopSettingsCacheIn(environment, m_folder->path());
    // A name nobody can guess, so that nobody can take it first.
    m_pipeName = QStringLiteral("kvarelin_");
    for (int i = 0; i < 4; ++i)
        m_pipeName += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                               QLatin1Char('0'));
    try {
        m_process.start(m_helper,
                        {QStringLiteral("--office"), m_office, QStringLiteral("--profile"),
                         fileUrl(m_profileFolder), QStringLiteral("--temporary-folder"),
                         m_folder->path(), QStringLiteral("--pipe"), m_pipeName},
                        environment);
    } catch (const ProgramNotStarted& error) {
        m_startError =
            tr("The helper program %1 could not be started: %2").arg(m_helper, error.reason());
        m_folder.reset();
        return;
    }
    m_startDeadline = QDeadlineTimer(StartLimit);
    m_ready = false;
}

std::optional<ResidentAnswer> ResidentLibreOffice::waitUntilReady(QDeadlineTimer jobDeadline)
{
    if (m_ready)
        return std::nullopt;
    const auto unavailable = [this](const QString& text) {
        ResidentAnswer answer{ResidentAnswer::Kind::Unavailable, text, takeOutput()};
        kill();
        return answer;
    };
    if (!m_startError.isEmpty())
        return unavailable(m_startError);
    bool timedOut = false;
    const bool jobEndsFirst = jobDeadline.deadlineNSecs() < m_startDeadline.deadlineNSecs();
    const std::optional<QByteArray> line =
        m_process.readLine(jobEndsFirst ? jobDeadline : m_startDeadline, &timedOut);
    if (!line && timedOut && jobEndsFirst) {
        // The job's time is up; the next job starts the office again.
        ResidentAnswer answer{ResidentAnswer::Kind::TimedOut, QString(), takeOutput()};
        kill();
        return answer;
    }
    if (!line) {
        return unavailable(
            timedOut ? tr("LibreOffice did not start within %n seconds and was stopped.", nullptr,
                          int(StartLimit.count()))
                     : tr("LibreOffice's helper program ended before the office was ready."));
    }
    if (isKind(*line, OfficeProtocol::Ready)) {
        m_ready = true;
        takeOutput();  // what an office says at every start is nobody's business
        return std::nullopt;
    }
    return unavailable(isKind(*line, OfficeProtocol::Unavailable)
                           ? field(*line, 1)
                           : tr("LibreOffice's helper program gave an answer it should not: %1")
                                 .arg(QString::fromUtf8(*line)));
}

ResidentAnswer ResidentLibreOffice::convert(const QString& htmlPath, const QString& rtfPath,
                                            QDeadlineTimer deadline)
{
    // A stop request leaves no office behind, whatever it interrupts.
    auto killOnLeaving = qScopeGuard([this] { kill(); });
    start();
    if (std::optional<ResidentAnswer> notReady = waitUntilReady(deadline)) {
        killOnLeaving.dismiss();
        return *notReady;
    }
    const QByteArray request =
        QByteArray(OfficeProtocol::Convert.data(), qsizetype(OfficeProtocol::Convert.size())) + '\t'
        + fileUrl(htmlPath).toUtf8() + '\t' + fileUrl(rtfPath).toUtf8();
    bool timedOut = false;
    std::optional<QByteArray> line;
    if (m_process.writeLine(request))
        line = m_process.readLine(deadline, &timedOut);
    killOnLeaving.dismiss();

    if (!line) {
        ResidentAnswer answer;
        answer.kind = timedOut ? ResidentAnswer::Kind::TimedOut : ResidentAnswer::Kind::OfficeEnded;
        answer.text = timedOut ? QString() : tr("the helper program ended");
        answer.output = takeOutput();
        kill();
        return answer;
    }
    ResidentAnswer answer;
    if (isKind(*line, OfficeProtocol::Done)) {
        answer.kind = ResidentAnswer::Kind::Done;
    } else if (isKind(*line, OfficeProtocol::Failed)) {
        answer.kind = ResidentAnswer::Kind::Refused;
        answer.text = field(*line, 1);
    } else {
        // "ended", or a helper out of step: either way this office is done for.
        answer.kind = ResidentAnswer::Kind::OfficeEnded;
        answer.text =
            isKind(*line, OfficeProtocol::Ended) ? field(*line, 1) : QString::fromUtf8(*line);
    }
    answer.output = takeOutput();
    if (answer.kind == ResidentAnswer::Kind::OfficeEnded)
        kill();
    return answer;
}

QString ResidentLibreOffice::takeOutput()
{
    return QString::fromLocal8Bit(m_process.takeErrorOutput());
}

void ResidentLibreOffice::stop()
{
    // An office still starting is killed: asking it to end would wait for its start.
    if (!m_ready && m_startError.isEmpty() && m_process.isRunning()) {
        const std::optional<QByteArray> line = m_process.lineWritten();
        m_ready = line && isKind(*line, OfficeProtocol::Ready);
    }
    if (m_ready && m_process.isRunning()) {
        m_process.writeLine(
            QByteArray(OfficeProtocol::Quit.data(), qsizetype(OfficeProtocol::Quit.size())));
        m_process.stop(QDeadlineTimer(QuitLimit));
    }
    kill();
}

void ResidentLibreOffice::kill()
{
    const bool wasRunning = m_process.processId() != 0;
    m_process.kill();
    // A helper that ends on its own removes the sockets; a killed one cannot.
    if (wasRunning) {
        for (const QString& socket : libreOfficeSockets(m_pipeName, fileUrl(m_profileFolder)))
            QFile::remove(socket);
    }
    if (m_folder) {
        // The office, killed with its helper, may still be ending a file it wrote there.
        for (int attempt = 0; attempt < FolderRemovalAttempts && !m_folder->remove(); ++attempt)
            QThread::msleep(10);
        m_folder.reset();
    }
    m_ready = false;
}
