#pragma once

#include <QString>
#include <QTcpServer>

/**
 * An HTTP listener on 127.0.0.1 that answers nothing and counts who connects: a test
 * points a document's references at it and then expects nobody to have come.
 */
class LoopbackListener
{
public:
    LoopbackListener();

    /** "http://127.0.0.1:<port>", for the document's references. */
    QString address() const;
    /** Connections made so far, after the events that announce them were handled. */
    int connections();

    /**
     * A signature that names the listener in every way a document can fetch: pictures
     * (src, srcset, background, CSS), stylesheets (link, @import), a script, frames,
     * objects, prefetching links and a refresh, besides a link a reader would click.
     * Its text is "Иванов Иван" and "Тел. +7 (495) 123-45-67".
     */
    QString signature() const;

private:
    QTcpServer m_server;
    int m_connections = 0;
};
