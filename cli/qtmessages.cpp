#include "qtmessages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Warnings of Qt's start-up that say nothing the user must act on.
bool isStartUpChatter(const QString& message)
{
    return message.startsWith(
               QStringLiteral("WebEngineContext used before QtWebEngineCore::initialize()"))
           || message.trimmed() == QStringLiteral("No suitable graphics backend found")
           // Runs as root or from cron have no session and so no XDG_RUNTIME_DIR; Qt then
           // picks a folder of its own, which is all the browser engine needs.
           || (message.startsWith(QStringLiteral("QStandardPaths: "))
               && message.contains(QStringLiteral("runtime"), Qt::CaseInsensitive));
}

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (type == QtWarningMsg && isStartUpChatter(message))
        return;
    previousHandler()(type, context, message);
}

}  // namespace

void quietQtMessages()
{
    previousHandler() = qInstallMessageHandler(filterMessage);
}
