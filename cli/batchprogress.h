#pragma once

#include "signaturebatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>

/**
 * Tells the user how a batch goes: each item's failure as "error: <source>: ...", then
 * the problems found in its written files as warnings, item by item in their order; and
 * on a terminal a progress bar redrawn in place on standard error, counting the items as
 * what they are: a staff list's rows or a directory's entries, and once a few are done how
 * long the rest takes at the rate so far.
 */
class BatchProgress : public BatchObserver
{
    Q_DECLARE_TR_FUNCTIONS(BatchProgress)

public:
    /** What the items of the batch are to the user. */
    enum class Items { StaffListRows, DirectoryEntries };

    explicit BatchProgress(Items items);

    void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) override;
    void batchProblem(const QString& text) override;
    void progress(int done, int total) override;
    void convertingToRtf(int files) override;

    /** Leaves the bar, complete, where it stands; what is printed next starts below it. */
    void finish();

    /**
     * How long `left` more items take when `counted` took that long, as the bar says it
     * ("about 12 min left"); empty when nothing is left or too few were counted to tell.
     */
    static QString timeLeft(int counted, int left, qint64 elapsedMilliseconds);

private:
    /** The bar with the count of items done, as the user reads it. */
    QString counted(int done, int total) const;

    Items m_items;
    bool m_showBar;
    int m_done = 0;
    int m_total = 0;
    // Since the first item was done, and how many were done then.
    QElapsedTimer m_clock;
    int m_firstDone = 0;
};
