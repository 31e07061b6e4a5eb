#include "batchrecorder.h"

#include "reportableerror.h"
#include "signaturecheck.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The texts of this file, translated in the context "BatchRecorder".
class BatchRecorderTexts
{
    Q_DECLARE_TR_FUNCTIONS(BatchRecorder)
};

const QString HtmlSuffix = QStringLiteral(".htm");
const QString TextSuffix = QStringLiteral(".txt");

// The values the template was filled with, as the plain text should still hold them.
QStringList insertedValues(const TSignatureInput& values)
{
    const QString mobile = values.ExtraMobileOn
                               ? values.Mobile + QStringLiteral(", ") + values.ExtraMobile
                               : values.Mobile;
    return {values.FullName, values.Position, values.Email, values.InternalNumber, mobile};
}

// What the checks find in the item's .htm and .txt, each named by its file: what the
// console tells as warnings.
QStringList problemsOfFiles(const QStringList& files, const std::optional<TSignatureInput>& input)
{
    QStringList problems;
    for (const QString& path : files) {
        if (!path.endsWith(HtmlSuffix) && !path.endsWith(TextSuffix))
            continue;
        const QString name = QFileInfo(path).fileName();
        try {
            QStringList found = checkSignatureFile(path);
            const QString html = path.chopped(TextSuffix.size()) + HtmlSuffix;
            if (path.endsWith(TextSuffix) && files.contains(html)) {
                found += checkPlainTextFile(path, html);
                if (input)
                    found += checkLostLettersFile(path, html, insertedValues(*input));
            }
            for (const QString& problem : found)
                problems.append(name + QStringLiteral(": ") + problem);
        } catch (const ReportableError& error) {
            problems.append(name + QStringLiteral(": ") + error.text());
        }
    }
    return problems;
}

}  // namespace

BatchRecorder::BatchRecorder(BatchObserver& next, const QString& templatePath)
    : m_next(next)
    , m_templatePath(templatePath)
{
}

void BatchRecorder::itemDone(const BatchItem& item, const BatchItemOutcome& outcome)
{
    m_next.itemDone(item, outcome);
    BatchReportRow row;
    row.source = item.source;
    row.rule = item.rule;
    row.written = outcome.written;
    row.templatePath = m_templatePath;
    if (item.input) {
        row.fullName = item.input->FullName;
        if (!item.input->TemplateName.isEmpty())
            row.templatePath = QFileInfo(item.input->TemplateName).absoluteFilePath();
    }
    if (!outcome.error.isEmpty())
        row.problems.append(outcome.error);
    for (const MissingPicture& picture : outcome.missingPictures)
        row.problems.append(
            //: %1 the picture as the template names it, %2 why it could not be read
            BatchRecorderTexts::tr("the signature is written without the picture \"%1\": %2")
                .arg(picture.reference, picture.problem));
    for (const QString& file : outcome.files) {
        if (file.endsWith(HtmlSuffix) && !file.endsWith(QStringLiteral("_tmp.htm")))
            row.htmlPath = file;
    }
    if (outcome.written)
        row.problems += problemsOfFiles(outcome.files, item.input);
    m_rows.append(row);
}

void BatchRecorder::batchProblem(const QString& text)
{
    m_next.batchProblem(text);
    m_batchProblems.append(text);
}

void BatchRecorder::progress(int done, int total)
{
    m_next.progress(done, total);
}

void BatchRecorder::convertingToRtf(int files)
{
    m_next.convertingToRtf(files);
}

QList<BatchReportRow> BatchRecorder::rows() const
{
    QList<BatchReportRow> rows = m_rows;
    for (BatchReportRow& row : rows) {
        if (!row.written && row.problems.isEmpty())
            row.problems = m_batchProblems;
    }
    return rows;
}
