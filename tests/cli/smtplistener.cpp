#include "smtplistener.h"

#include <QTcpSocket>

#include <memory>

SmtpListener::SmtpListener()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
    m_server.listen(QHostAddress::LocalHost);
}

void SmtpListener::serve(QTcpSocket* socket)
{
    struct Session
    {
        QByteArray pending;
        bool inData = false;
        QByteArray message;
    };
    auto session = std::make_shared<Session>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] {
        session->pending += socket->readAll();
        qsizetype end;
        while ((end = session->pending.indexOf("\r\n")) >= 0) {
            QByteArray line = session->pending.left(end);
            session->pending.remove(0, end + 2);
            if (session->inData) {
                if (line == ".") {
                    session->inData = false;
                    m_messages << session->message;
                    session->message.clear();
                    socket->write("250 2.0.0 Kept\r\n");
                    continue;
                }
                if (line.startsWith('.'))
                    line.remove(0, 1);
                session->message += line + "\r\n";
                continue;
            }
            const QByteArray command = line.left(4).toUpper();
            if (command == "EHLO" || command == "HELO")
                socket->write("250 localhost\r\n");
            else if (command == "DATA") {
                session->inData = true;
                socket->write("354 End with <CRLF>.<CRLF>\r\n");
            } else if (command == "QUIT") {
                socket->write("221 2.0.0 Bye\r\n");
                socket->disconnectFromHost();
            } else {
                socket->write("250 2.0.0 OK\r\n");  // MAIL, RCPT, RSET, NOOP
            }
        }
    });
    socket->write("220 localhost ESMTP\r\n");
}
