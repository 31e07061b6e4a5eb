#pragma once

#include <QList>

/** The largest memory use seen of a process and everything it started. */
struct TreeMemory
{
    qint64 rssKiB = 0;  ///< resident sizes added up (shared pages counted in each process)
    qint64 pssKiB = 0;  ///< proportional sizes added up (shared pages divided among them)
    int processes = 0;  ///< processes in the tree at that moment
};

/** The process and its descendants, found through /proc. */
QList<qint64> processTree(qint64 root);

/** The tree's memory now. */
TreeMemory treeMemory(qint64 root);
