/*
 * Runs dbus-daemon as a child process on a configuration written for it. The constructor writes
 * bus.conf, starts the daemon and takes the first line it prints as the address; a step that fails
 * leaves its message in m_errorText, which isRunning() looks at. The destructor ends the child if
 * it still runs.
 */
#include "sessionbus.h"

#include <QFile>

namespace {

QByteArray busConfiguration(const QString& folder)
{
    // With unix:dir the daemon picks the socket's name itself, so the address is known only once
    // it prints it.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
           + QFile::encodeName(folder)
           + "</listen>\n"
             "  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n"
             // A test may ask as root a bus that runs as the user under test.
             "    <allow user=\"*\"/>\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n";
}

}  // namespace

SessionBus::SessionBus(const QString& folder, const std::function<void()>& asUser)
{
    // Must be set before start(): it runs in the forked child, so the test keeps its own user.
    if (asUser)
        m_daemon.setChildProcessModifier(asUser);
    QFile configuration(folder + QStringLiteral("/bus.conf"));
    if (!configuration.open(QIODevice::WriteOnly)
        || configuration.write(busConfiguration(folder)) < 0) {
        m_errorText = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // Closing flushes the buffer, so the daemon reads the whole file.
    configuration.close();
    // Without --nofork the daemon could detach, and the destructor would no longer reach it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configuration.fileName(),
                    QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead(30000)) {
        m_errorText = QStringLiteral("dbus-daemon does not start: ")
                      + QString::fromLocal8Bit(m_daemon.readAllStandardError());
        return;
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
}

SessionBus::~SessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000)) {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
}
