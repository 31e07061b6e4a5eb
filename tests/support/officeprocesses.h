#pragma once

#include <QList>
#include <QString>

/** The ids of running processes whose command line holds the text (zombies left out). */
QList<qint64> processesWith(const QString& text);

/** True when the process is gone or only waits to be collected. */
bool processGone(qint64 pid);
