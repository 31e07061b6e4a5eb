#pragma once

#include <QProcess>
#include <QString>
#include <functional>

/**
 * A private D-Bus session bus for one test, as a desktop session gives its programs one: a
 * dbus-daemon with its own configuration and socket in the given folder, stopped with the
 * object. A program told its address (DBUS_SESSION_BUS_ADDRESS) starts no bus of its own,
 * as libdbus's autolaunch through dbus-launch would, writing ~/.dbus into the home folder.
 */
class SessionBus
{
public:
    /**
     * Starts the bus and waits until it tells its address. It runs as the test does, or
     * with what asUser does in it before it starts (dropping to another user, whose the
     * folder must then be).
     */
    explicit SessionBus(const QString& folder, const std::function<void()>& asUser = {});
    /** Stops the bus. */
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool isRunning() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }
    /** "unix:path=...,guid=..."; empty when the bus did not start. */
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_errorText;
};
