#include "loopbacklistener.h"

#include <QTcpSocket>
#include <QTest>

LoopbackListener::LoopbackListener()
{
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->deleteLater();
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QString LoopbackListener::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

int LoopbackListener::connections()
{
    // A request on its way shows within this time on a loopback connection.
    QTest::qWait(300);
    return m_connections;
}

QString LoopbackListener::signature() const
{
    return QStringLiteral(
               "<html><head><meta charset=\"utf-8\">"
               "<meta http-equiv=\"refresh\" content=\"5; url=%1/refresh\">"
               "<link rel=\"stylesheet\" href=\"%1/style.css\">"
               "<link rel=\"preconnect\" href=\"%1/\"><link rel=\"dns-prefetch\" href=\"%1/\">"
               "<link rel=\"prefetch\" href=\"%1/next\"><link rel=\"icon\" href=\"%1/icon.png\">"
               "<style>@import url(\"%1/import.css\"); td { background: url('%1/cell.png') }"
               "</style><script src=\"%1/script.js\"></script></head>"
               "<body background=\"%1/body.png\"><table background=\"%1/table.png\"><tr>"
               "<td style=\"background-image:url(%1/inline.png)\">"
               "<img src=\"%1/beacon.gif\" width=\"1\" height=\"1\">"
               "<img "
               "src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///"
               "yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\" srcset=\"%1/2x.png 2x\">"
               "<b>Иванов Иван</b></td></tr></table>"
               "<p>Тел. +7 (495) 123-45-67 <a href=\"%1/site\">сайт</a></p>"
               "<iframe src=\"%1/frame.htm\" width=\"1\" height=\"1\"></iframe>"
               "<object data=\"%1/object.svg\" width=\"1\" height=\"1\"></object>"
               "<input type=\"image\" src=\"%1/button.png\"></body></html>")
        .arg(address());
}
