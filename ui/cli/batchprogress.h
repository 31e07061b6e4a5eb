#pragma once

#include "signaturebatch.h"

/**
 * Tells the user how a batch goes: failures as "error: row N: ...", and on a terminal a
 * progress bar redrawn in place on standard error.
 */
class BatchProgress : public BatchObserver
{
public:
    BatchProgress();

    /** Reports a row refused before the batch started; the bar counts it as done. */
    void RowSkipped(int row, const QString& text);

    void RowFailed(int row, const QString& text) override;
    void BatchProblem(const QString& text) override;
    void Progress(int done, int total) override;
    void ConvertingToRtf(int files) override;

    /** Leaves the bar, complete, where it stands; what is printed next starts below it. */
    void Finish();

private:
    QString Bar(int done, int total) const;

    bool m_showBar;
    int m_skipped = 0;
    int m_done = 0;
    int m_total = 0;
};
