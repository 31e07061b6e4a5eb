#include "offlinerequestinterceptor.h"

#include <QUrl>

void OfflineRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme != QLatin1String("about") && scheme != QLatin1String("data"))
        info.block(true);
}
