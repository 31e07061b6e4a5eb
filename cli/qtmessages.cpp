#include "qtmessages.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler& previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

bool isOffscreenChatter(const QString& message)
{
    return message.startsWith(
               QStringLiteral("WebEngineContext used before QtWebEngineCore::initialize()"))
           || message.trimmed() == QStringLiteral("No suitable graphics backend found");
}

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (type == QtWarningMsg && isOffscreenChatter(message))
        return;
    previousHandler()(type, context, message);
}

}  // namespace

void quietQtMessages()
{
    previousHandler() = qInstallMessageHandler(filterMessage);
}
