#pragma once

#include <QString>

/** Remembers how far a batch has got, for the report of a stop: people done of all. */
void recordBatchProgress(int done, int total);

/**
 * What to tell the user of a run the signal stopped: by what, how far a batch got when the
 * stop cut it short (rather than coming as it ended on its own), and that the run's files may
 * be incomplete.
 */
QString stopReport(int signalNumber, bool cutShort);
