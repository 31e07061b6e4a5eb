#pragma once

#include <QString>

/** Remembers how far a batch has got, for the report of a stop: people prepared of all. */
void recordBatchProgress(int done, int total);
/** Remembers that the batch is through with one more person: its files are in place, or failed. */
void recordBatchPersonDone();

/**
 * What to tell the user of a run the signal stopped: by what, and when the stop cut a batch
 * short (rather than coming as it ended on its own), how many people it was through with,
 * every other one keeping the earlier files; else that the run's files may be incomplete.
 */
QString stopReport(int signalNumber, bool cutShort);
