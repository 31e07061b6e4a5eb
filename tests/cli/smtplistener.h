#pragma once

#include <QByteArrayList>
#include <QTcpServer>

/**
 * A mail server for one test on a loopback port it picks itself: it speaks as much SMTP as
 * a mail program needs to hand over a message without authentication or TLS, and keeps
 * every message it is given, as its bytes after DATA (dot-stuffing undone).
 */
class SmtpListener : public QObject
{
    Q_OBJECT

public:
    SmtpListener();

    quint16 port() const { return m_server.serverPort(); }
    const QByteArrayList& messages() const { return m_messages; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    QByteArrayList m_messages;
};
