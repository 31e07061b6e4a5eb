/*
 * Installs a Qt message filter that drops debug and info messages and two known warnings, and
 * hands the rest to the handler that was active before.
 */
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
               QLatin1String("WebEngineContext used before QtWebEngineCore::initialize()"))
           || message.trimmed() == QLatin1String("No suitable graphics backend found");
}

void filterMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    if (type == QtWarningMsg && isOffscreenChatter(message))
        return;
    previousHandler()(type, context, message);
}

} // namespace

void QuietQtMessages()
{
    // Call this once: a second call would store filterMessage as its own predecessor, and
    // forwarding would never end.
    previousHandler() = qInstallMessageHandler(filterMessage);
}
