#include "batchprogress.h"

#include "console.h"
#include "stopreport.h"

namespace {

constexpr int BarWidth = 30;
// The rate of the first few items says little: the browser engine and the offices are still
// warming up.
constexpr int ItemsBeforeEstimate = 10;
constexpr qint64 MillisecondsBeforeEstimate = 2000;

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
    if (!m_clock.isValid()) {
        m_clock.start();
        m_firstDone = done;
    }
    if (!m_showBar)
        return;
    const QString left = timeLeft(done - m_firstDone, total - done, m_clock.elapsed());
    if (left.isEmpty())
        showStatusLine(counted(done, total));
    else
        //: The progress bar: %1 the bar and its count, %2 the time left, e.g. "about
        //: 12 min left"
        showStatusLine(tr("%1 · %2").arg(counted(done, total), left));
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

QString BatchProgress::timeLeft(int counted, int left, qint64 elapsedMilliseconds)
{
    if (left <= 0 || counted < ItemsBeforeEstimate
        || elapsedMilliseconds < MillisecondsBeforeEstimate)
        return {};
    const qint64 minutes = (elapsedMilliseconds * left / counted + 30'000) / 60'000;
    if (minutes < 1)
        return tr("less than a minute left");
    if (minutes < 60)
        //: %1 whole minutes
        return tr("about %1 min left").arg(minutes);
    //: %1 hours, %2 minutes
    return tr("about %1 h %2 min left").arg(minutes / 60).arg(minutes % 60);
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
