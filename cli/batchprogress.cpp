#include "batchprogress.h"

#include "console.h"
#include "stopreport.h"

namespace {

constexpr int BarWidth = 30;

QString bar(int done, int total)
{
    const int filled = total > 0 ? int(qint64(done) * BarWidth / total) : BarWidth;
    return u'[' + QString(filled, u'#') + QString(BarWidth - filled, u'.') + u']';
}

}  // namespace

BatchProgress::BatchProgress(Items items)
    : m_items(items)
    , m_showBar(statusLineWanted())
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
        showStatusLine(counted(done, total));
}

void BatchProgress::convertingToRtf(int files)
{
    if (m_showBar)
        showStatusLine(
            //: After the progress bar: %1 the bar and its count, %n the RTF files being made
            tr("%1; LibreOffice is making %n RTF files...", nullptr, files)
                .arg(counted(m_done, m_total)));
}

void BatchProgress::finish()
{
    if (m_showBar)
        //: %1 the complete progress bar and its count
        showStatusLine(tr("%1, done").arg(counted(m_total, m_total)));
    finishStatusLine();
}

QString BatchProgress::counted(int done, int total) const
{
    const QString shownBar = bar(done, total);
    const QString doneText = QString::number(done);
    const QString totalText = QString::number(total);
    //: A progress bar: %1 the bar, %2 of %3 done
    return m_items == Items::DirectoryEntries
               ? tr("%1 %2/%3 entries").arg(shownBar, doneText, totalText)
               : tr("%1 %2/%3 rows").arg(shownBar, doneText, totalText);
}
