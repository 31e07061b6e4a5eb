#pragma once

#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTcpSocket>

/**
 * The real Thunderbird (/usr/bin/thunderbird of Debian's package) for one test: started
 * headless on a profile the test made, and asked over Marionette, its remote protocol, on
 * a loopback port it picks itself (marionette.port 0 in the profile's user.js). Its
 * content sandbox is turned off only when the test runs as root, where it cannot start.
 */
class ThunderbirdSession
{
public:
    /** Starts Thunderbird and connects; errorText() says what went wrong. */
    ThunderbirdSession(const QString& profileFolder, QProcessEnvironment environment);
    /** Quits Thunderbird, or kills it with all it started when it does not go. */
    ~ThunderbirdSession();
    ThunderbirdSession(const ThunderbirdSession&) = delete;
    ThunderbirdSession& operator=(const ThunderbirdSession&) = delete;

    bool isReady() const { return m_errorText.isEmpty(); }
    QString errorText() const { return m_errorText; }

    /**
     * Runs the JavaScript in Thunderbird's own (chrome) context and gives what it returns;
     * an undefined value when it fails, with errorText() saying why.
     */
    QJsonValue execute(const QString& script);

    /** Asks Thunderbird to quit and waits until it has; true when it did. */
    bool quit();

private:
    QJsonValue command(const QString& name, const QJsonObject& parameters);
    QByteArray readMessage();

    QString m_profile;
    QProcess m_process;
    QTcpSocket m_socket;
    int m_nextId = 1;
    QString m_errorText;
};
