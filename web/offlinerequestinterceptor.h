#pragma once

#include <QWebEngineUrlRequestInterceptor>

/**
 * Keeps a page off the network and the disk: every request is blocked except for the
 * blank page and inline data. Turning a signature into text needs nothing from outside.
 */
class OfflineRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // Called on the engine's network thread; keeps no state.
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};
