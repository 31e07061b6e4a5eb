#pragma once

#include "batchreport.h"
#include "signaturebatch.h"

#include <QList>
#include <QString>

/**
 * Passes what a batch does on to another observer and keeps each item's outcome as a row
 * of the batch's report, with the problems found in its files.
 */
class BatchRecorder : public BatchObserver
{
public:
    /** templatePath: the batch's template, for items that name none of their own. */
    BatchRecorder(BatchObserver& next, const QString& templatePath);

    void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) override;
    void batchProblem(const QString& text) override;
    void progress(int done, int total) override;
    void convertingToRtf(int files) override;

    /** The rows, in the items' order; a problem of the whole batch is each failed one's. */
    QList<BatchReportRow> rows() const;

private:
    BatchObserver& m_next;
    QString m_templatePath;
    QList<BatchReportRow> m_rows;
    QStringList m_batchProblems;
};
