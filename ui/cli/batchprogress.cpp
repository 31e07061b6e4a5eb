/*
 * Draws a text progress bar for a batch and passes row and batch failures to the error printer.
 * The latest counts are kept, so the bar can be redrawn while RTF files are made. Failures are
 * printed even when no bar is wanted.
 */
#include "batchprogress.h"

#include "console.h"

namespace {

constexpr int BarWidth = 30;

} // namespace

BatchProgress::BatchProgress()
    : m_showBar(StatusLineWanted())
{
}

void BatchProgress::RowSkipped(int row, const QString& text)
{
    RowFailed(row, text);
    ++m_skipped;
}

void BatchProgress::RowFailed(int row, const QString& text)
{
    PrintError(QStringLiteral("row %1: %2").arg(QString::number(row), text));
}

void BatchProgress::BatchProblem(const QString& text)
{
    PrintError(text);
}

void BatchProgress::Progress(int done, int total)
{
    m_done = done;
    m_total = total;
    if (m_showBar)
        ShowStatusLine(Bar(done, total) + QStringLiteral(" rows"));
}

void BatchProgress::ConvertingToRtf(int files)
{
    if (m_showBar)
        ShowStatusLine(Bar(m_done, m_total)
                       + QStringLiteral(" rows; LibreOffice is making %1 RTF files...").arg(files));
}

void BatchProgress::Finish()
{
    if (m_showBar)
        ShowStatusLine(Bar(m_total, m_total) + QStringLiteral(" rows, done"));
    FinishStatusLine();
}

QString BatchProgress::Bar(int done, int total) const
{
    // Rows refused beforehand are added to both counts: with 2 skipped, 5 of 20 shows as 7/22, and
    // 7 * 30 / 22 gives 9 filled cells. An empty batch gets a full bar.
    done += m_skipped;
    total += m_skipped;
    const int filled = total > 0 ? int(qint64(done) * BarWidth / total) : BarWidth;
    return QStringLiteral("[%1%2] %3/%4")
        .arg(QString(filled, u'#'), QString(BarWidth - filled, u'.'), QString::number(done),
             QString::number(total));
}
