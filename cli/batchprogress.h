#pragma once

#include "signaturebatch.h"

/**
 * Tells the user how a batch goes: each item's failure as "error: <source>: ...", then
 * the problems found in its written files as warnings, item by item in their order; and
 * on a terminal a progress bar redrawn in place on standard error.
 */
class BatchProgress : public BatchObserver
{
public:
    BatchProgress();

    void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) override;
    void batchProblem(const QString& text) override;
    void progress(int done, int total) override;
    void convertingToRtf(int files) override;

    /** Leaves the bar, complete, where it stands; what is printed next starts below it. */
    void finish();

private:
    QString bar(int done, int total) const;

    bool m_showBar;
    int m_done = 0;
    int m_total = 0;
};
