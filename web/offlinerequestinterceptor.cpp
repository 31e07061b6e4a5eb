#include "offlinerequestinterceptor.h"

#include <QUrl>

void OfflineRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QStringLiteral("about") && scheme != QStringLiteral("data"))
        info.block(true);
}
