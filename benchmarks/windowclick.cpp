#include "windowclick.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>

#include <sys/stat.h>

namespace {

// Where the controls lie in the window: the tick box and the save icon (a 96 dpi screen).
constexpr int TickX = 21, TickY = 201;
constexpr int SaveX = 30, SaveY = 268;

bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

// The file's identity and time: a file replaced in place gets another.
QPair<qint64, qint64> stamp(const QByteArray& path)
{
    struct stat status
    {
    };
    if (::stat(path.constData(), &status) != 0)
        return {0, 0};
    return {qint64(status.st_ino),
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

QList<QPair<QString, double>> stepsIn(const QByteArray& log)
{
    static const QRegularExpression step(
        QStringLiteral("^kvarelin\\.steps: (.+?) ([0-9.]+) ms(.*)$"),
        QRegularExpression::MultilineOption);
    QList<QPair<QString, double>> steps;
    for (const QRegularExpressionMatch& match : step.globalMatch(QString::fromUtf8(log))) {
        const QString rest = match.captured(3).trimmed();
        steps.append({rest.isEmpty() ? match.captured(1) : match.captured(1) + u' ' + rest,
                      match.captured(2).toDouble()});
    }
    return steps;
}

}  // namespace

QList<WindowClick> clickTheWindow(const QString& program, QProcessEnvironment environment,
                                  const QString& templateFolder, const QString& rtfPath, int clicks)
{
    QTemporaryFile log;
    if (!log.open())
        return {};
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("kvarelin.steps.debug=true"));
    QProcess window;
    window.setProgram(program);
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(templateFolder);
    window.setStandardOutputFile(QProcess::nullDevice());
    window.setStandardErrorFile(log.fileName());
    window.start();
    QList<WindowClick> done;
    const QString id = shownWindowOf(window);
    if (!id.isEmpty()) {
        // The office and the text page get ready while a person would still be typing.
        QThread::msleep(4000);
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                 QString::number(TickX), QString::number(TickY), QStringLiteral("click"),
                 QStringLiteral("1")});
        const QByteArray rtf = QFile::encodeName(rtfPath);
        for (int i = 0; i < clicks; ++i) {
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                     QString::number(SaveX), QString::number(SaveY)});
            QThread::msleep(300);
            const qint64 logged = QFile(log.fileName()).size();
            const auto before = stamp(rtf);
            WindowClick click;
            QElapsedTimer timer;
            timer.start();
            QProcess press;
            press.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
            while (timer.elapsed() < 10000) {
                if (stamp(rtf) != before) {
                    click.toSetInPlace = timer.nsecsElapsed() / 1e6;
                    break;
                }
                QThread::usleep(500);
            }
            press.waitForFinished();
            // The notice a click ends with is closed as a person closes it.
            QThread::msleep(1500);
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            QThread::msleep(500);
            QFile written(log.fileName());
            if (written.open(QIODevice::ReadOnly) && written.seek(logged))
                click.steps = stepsIn(written.readAll());
            done.append(click);
        }
    }
    window.terminate();
    if (!window.waitForFinished(15000)) {
        window.kill();
        window.waitForFinished();
    }
    return done;
}
