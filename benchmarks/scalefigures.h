#pragma once

#include <QList>
#include <QString>

class Bench;

/**
 * For each count, a generated staff list of that many people through one kvarelin-cli
 * batch (the program next to this one), watched from the outside: the time per person of
 * each tenth of the run, the last tenth against the first, the peak memory of its whole
 * process tree and the load average before and after.
 */
void scaleFigures(Bench& bench, const QList<int>& peopleCounts);

/** "10000,100000" as counts; empty when any part is not a positive number. */
QList<int> peopleCounts(const QString& list);
