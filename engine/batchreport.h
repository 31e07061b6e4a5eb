#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/** One person of a batch as its report shows them. */
struct BatchReportRow
{
    /** Where the person came from: a directory entry's DN, a staff list's row. */
    QString source;
    QString fullName;
    /** The configuration's rule that chose the template; empty: none did. */
    QString rule;
    QString templatePath;
    bool written = false;
    /** The person's .htm in the batch's folder; empty when none was written. */
    QString htmlPath;
    /** The failure first, when there was one, then the problems found. */
    QStringList problems;
};

/**
 * The report's page: one row per person, the failures first and otherwise in the batch's
 * order, each with its rule, template and problems and the signature itself as its
 * recipient sees it, the .htm shown in a frame with its pictures. Frames load only as they
 * come into view, so that a page of thousands of people opens at once. Links lead from
 * the batch's folder.
 */
QString batchReportPage(const QList<BatchReportRow>& rows, const QString& folder);

/**
 * Writes batchReportPage() as "index.html" into the folder, all or nothing, as the
 * folder's owner. Returns its path; throws ReportableError when it cannot be written.
 */
QString writeBatchReport(const QList<BatchReportRow>& rows, const QString& folder);
