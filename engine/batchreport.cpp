#include "batchreport.h"

#include "owneraccess.h"
#include "replacefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

// The report's texts, translated in this context.
class BatchReport
{
    Q_DECLARE_TR_FUNCTIONS(BatchReport)
};

const char* const Style =
    "body{font-family:sans-serif;margin:1em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:1px solid #bbb;padding:.4em;vertical-align:top;text-align:left}"
    "tr.failed td{background:#fdecea}"
    "iframe{width:100%;height:220px;border:0;background:#fff}"
    "ul{margin:0;padding-left:1.2em}";

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

// The frame of the person's signature, a link relative to the folder.
QString signatureCell(const BatchReportRow& row, const QDir& folder)
{
    if (row.htmlPath.isEmpty())
        return QStringLiteral("<td class=\"signature\"></td>");
    const QString link = QString::fromLatin1(
        QUrl(folder.relativeFilePath(row.htmlPath)).toEncoded(QUrl::FullyEncoded));
    return QStringLiteral("<td class=\"signature\"><iframe loading=\"lazy\" src=\"%1\" "
                          "title=\"%2\"></iframe></td>")
        .arg(escaped(link), escaped(row.fullName));
}

QString rowHtml(const BatchReportRow& row, const QDir& folder)
{
    QString problems;
    for (const QString& problem : row.problems)
        problems += QStringLiteral("<li>") + escaped(problem) + QStringLiteral("</li>");
    if (!problems.isEmpty())
        problems = QStringLiteral("<ul>") + problems + QStringLiteral("</ul>");
    return QStringLiteral("<tr class=\"%1\"><td>%2<br><small>%3</small></td><td>%4</td><td>%5</td>"
                          "<td>%6</td>%7</tr>\n")
        .arg(row.written ? QStringLiteral("written") : QStringLiteral("failed"),
             escaped(row.fullName), escaped(row.source),
             //: The report's rule column for a person no rule matched
             escaped(row.rule.isEmpty() ? BatchReport::tr("(default)") : row.rule),
             escaped(QDir::toNativeSeparators(row.templatePath)), problems,
             signatureCell(row, folder));
}

}  // namespace

QString batchReportPage(const QList<BatchReportRow>& rows, const QString& folder)
{
    QList<BatchReportRow> ordered = rows;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const BatchReportRow& row) { return !row.written; });
    const qsizetype failed = std::count_if(rows.cbegin(), rows.cend(),
                                           [](const BatchReportRow& row) { return !row.written; });
    const QDir dir(folder);
    QString body;
    for (const BatchReportRow& row : ordered)
        body += rowHtml(row, dir);
    //: %1 people written, %2 failed
    const QString summary =
        BatchReport::tr("%1 written, %2 failed")
            .arg(QString::number(rows.size() - failed), QString::number(failed));
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<title>%1</title><style>%2</style></head><body>\n<h1>%1</h1><p>%3</p>\n"
                          "<table><thead><tr><th>%4</th><th>%5</th><th>%6</th><th>%7</th>"
                          "<th>%8</th></tr></thead><tbody>\n%9</tbody></table></body></html>\n")
        .arg(escaped(BatchReport::tr("Signatures of the batch")), QString::fromLatin1(Style),
             escaped(summary), escaped(BatchReport::tr("Person")), escaped(BatchReport::tr("Rule")),
             escaped(BatchReport::tr("Template")), escaped(BatchReport::tr("Problems")),
             escaped(BatchReport::tr("Signature")), body);
}

QString writeBatchReport(const QList<BatchReportRow>& rows, const QString& folder)
{
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("index.html"));
    const OwnerAccess access(folder);
    replaceFile(path, batchReportPage(rows, folder).toUtf8());
    return path;
}
