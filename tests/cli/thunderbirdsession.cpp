#include "thunderbirdsession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

constexpr int StartSeconds = 180;
constexpr int ReplyMilliseconds = 60000;

QString portFile(const QString& profile)
{
    return profile + QStringLiteral("/MarionetteActivePort");
}

}  // namespace

ThunderbirdSession::ThunderbirdSession(const QString& profileFolder,
                                       QProcessEnvironment environment)
    : m_profile(profileFolder)
{
    // Thunderbird writes the port it listens on into the profile once it does.
    QFile::remove(portFile(m_profile));
    QFile userJs(m_profile + QStringLiteral("/user.js"));
    if (!userJs.open(QIODevice::WriteOnly)
        || userJs.write("user_pref(\"marionette.port\", 0);\n") < 0) {
        m_errorText = QStringLiteral("cannot write user.js");
        return;
    }
    userJs.close();

    environment.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MOZ_CRASHREPORTER_DISABLE"), QStringLiteral("1"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (::geteuid() == 0) {
        // The sandboxes of Firefox's processes refuse root; an ordinary user keeps them.
        for (const char* name :
             {"MOZ_DISABLE_CONTENT_SANDBOX", "MOZ_DISABLE_GMP_SANDBOX", "MOZ_DISABLE_RDD_SANDBOX",
              "MOZ_DISABLE_SOCKET_PROCESS_SANDBOX", "MOZ_DISABLE_UTILITY_SANDBOX"})
            environment.insert(QString::fromLatin1(name), QStringLiteral("1"));
    }
    m_process.setProcessEnvironment(environment);
    m_process.setProgram(QStringLiteral("/usr/bin/thunderbird"));
    m_process.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-remote"),
                            QStringLiteral("--marionette"),
                            QStringLiteral("-remote-allow-system-access"),
                            QStringLiteral("--profile"), m_profile});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that its helper processes go with it.
    m_process.setChildProcessModifier([] { ::setsid(); });
    m_process.start();
    if (!m_process.waitForStarted()) {
        m_errorText = QStringLiteral("Thunderbird does not start: ") + m_process.errorString();
        return;
    }

    QDeadlineTimer deadline(StartSeconds * 1000);
    QByteArray port;
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QFile file(portFile(m_profile));
        if (file.open(QIODevice::ReadOnly))
            port = file.readAll().trimmed();
        if (!port.isEmpty())
            break;
        m_process.waitForFinished(100);
    }
    if (port.isEmpty()) {
        m_errorText = QStringLiteral("Thunderbird did not open Marionette: ")
                      + QString::fromLocal8Bit(m_process.readAll());
        return;
    }
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(port.toUInt()));
    if (!m_socket.waitForConnected(ReplyMilliseconds)) {
        m_errorText = QStringLiteral("no connection to Marionette: ") + m_socket.errorString();
        return;
    }
    const QJsonObject hello = QJsonDocument::fromJson(readMessage()).object();
    if (hello.value(QStringLiteral("applicationType")) != QStringLiteral("gecko")) {
        m_errorText = QStringLiteral("Marionette did not greet");
        return;
    }
    command(QStringLiteral("WebDriver:NewSession"),
            {{QStringLiteral("capabilities"), QJsonObject()}});
    command(QStringLiteral("Marionette:SetContext"),
            {{QStringLiteral("value"), QStringLiteral("chrome")}});
}

ThunderbirdSession::~ThunderbirdSession()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    if (m_socket.state() == QAbstractSocket::ConnectedState && quit())
        return;
    // Its whole group: Thunderbird's own child processes too. Never group 0, the test's own.
    if (const pid_t pid = pid_t(m_process.processId()); pid > 0)
        ::kill(-pid, SIGKILL);
    m_process.waitForFinished();
}

QByteArray ThunderbirdSession::readMessage()
{
    // A message is its length in bytes, a colon and that much JSON.
    QByteArray length;
    QDeadlineTimer deadline(ReplyMilliseconds);
    while (!length.endsWith(':')) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(deadline.remainingTime()))
            return {};
        length += m_socket.read(1);
    }
    const qint64 size = length.chopped(1).toLongLong();
    QByteArray message;
    while (message.size() < size) {
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(deadline.remainingTime()))
            return {};
        message += m_socket.read(size - message.size());
    }
    return message;
}

QJsonValue ThunderbirdSession::command(const QString& name, const QJsonObject& parameters)
{
    const int id = m_nextId++;
    const QByteArray message =
        QJsonDocument(QJsonArray{0, id, name, parameters}).toJson(QJsonDocument::Compact);
    m_socket.write(QByteArray::number(message.size()) + ':' + message);
    m_socket.flush();
    // [1, id, error, result]
    const QJsonArray reply = QJsonDocument::fromJson(readMessage()).array();
    if (reply.size() != 4 || reply[1].toInt() != id) {
        m_errorText = name + QStringLiteral(": no reply");
        return QJsonValue(QJsonValue::Undefined);
    }
    if (!reply[2].isNull()) {
        m_errorText = name + QStringLiteral(": ")
                      + QString::fromUtf8(QJsonDocument(reply[2].toObject()).toJson());
        return QJsonValue(QJsonValue::Undefined);
    }
    return reply[3];
}

QJsonValue ThunderbirdSession::execute(const QString& script)
{
    const QJsonValue result =
        command(QStringLiteral("WebDriver:ExecuteScript"),
                {{QStringLiteral("script"), script}, {QStringLiteral("args"), QJsonArray()}});
    return result.isUndefined() ? result : result.toObject().value(QStringLiteral("value"));
}

bool ThunderbirdSession::quit()
{
    command(QStringLiteral("Marionette:Quit"),
            {{QStringLiteral("flags"), QJsonArray{QStringLiteral("eAttemptQuit")}}});
    m_socket.close();
    return m_process.waitForFinished(ReplyMilliseconds)
           || m_process.state() == QProcess::NotRunning;
}
