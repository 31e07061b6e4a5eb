#include "batchprogress.h"

#include "console.h"
#include "stopreport.h"

namespace {

constexpr int BarWidth = 30;

}  // namespace

BatchProgress::BatchProgress()
    : m_showBar(statusLineWanted())
{
}

void BatchProgress::itemDone(const BatchItem& item, const BatchItemOutcome& outcome)
{
    recordBatchPersonDone();
    if (!outcome.error.isEmpty())
        printError(QStringLiteral("%1: %2").arg(item.source, outcome.error));
    warnAboutBatchItem(item, outcome);
}

void BatchProgress::batchProblem(const QString& text)
{
    printError(text);
}

void BatchProgress::progress(int done, int total)
{
    m_done = done;
    m_total = total;
    recordBatchProgress(done, total);
    if (m_showBar)
        showStatusLine(bar(done, total) + QStringLiteral(" rows"));
}

void BatchProgress::convertingToRtf(int files)
{
    if (m_showBar)
        showStatusLine(bar(m_done, m_total)
                       + QStringLiteral(" rows; LibreOffice is making %1 RTF files...").arg(files));
}

void BatchProgress::finish()
{
    if (m_showBar)
        showStatusLine(bar(m_total, m_total) + QStringLiteral(" rows, done"));
    finishStatusLine();
}

QString BatchProgress::bar(int done, int total) const
{
    const int filled = total > 0 ? int(qint64(done) * BarWidth / total) : BarWidth;
    return QStringLiteral("[%1%2] %3/%4")
        .arg(QString(filled, u'#'), QString(BarWidth - filled, u'.'), QString::number(done),
             QString::number(total));
}
