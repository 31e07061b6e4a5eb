/*
 * Turns the records of a staff list into rows, and a row into the input for a signature.
 * readStaffList() matches the header's titles to columns and throws UsageError when the header is
 * unusable. A malformed row is not refused there: it keeps its cell count and quote state, and
 * inputForStaffRow() refuses it later with ReportableError, so one bad row does not stop the list
 * from being read. The overload that takes FieldSources serves values that come without a
 * StaffList.
 */
#include "stafflist.h"

#include "inputfields.h"
#include "reportableerror.h"
#include "usageerror.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

// Takes the Russian or the English title, ignoring case and outer spaces: " MOBILE " gives
// StaffColumn::Mobile. An unknown or blank title gives std::nullopt.
std::optional<StaffColumn> staffColumnNamed(const QString& title)
{
    struct Name
    {
        const char16_t* russian;
        const char16_t* english;
        StaffColumn column;
    };
    static const Name names[] = {
        {u"ФИО", u"full_name", StaffColumn::FullName},
        {u"Должность", u"position", StaffColumn::Position},
        {u"E-mail", u"email", StaffColumn::Email},
        {u"Внутренний", u"internal", StaffColumn::Internal},
        {u"Мобильный", u"mobile", StaffColumn::Mobile},
        {u"Дополнительный", u"extra_mobile", StaffColumn::ExtraMobile},
    };
    const QString key = title.trimmed();
    for (const Name& name : names) {
        if (key.compare(QString::fromUtf16(name.russian), Qt::CaseInsensitive) == 0
            || key.compare(QString::fromUtf16(name.english), Qt::CaseInsensitive) == 0)
            return name.column;
    }
    return std::nullopt;
}

namespace {

// The staff list's texts, translated in the context "StaffList".
class StaffListTexts
{
    Q_DECLARE_TR_FUNCTIONS(StaffList)
};

// The row's cell for the column; Row is StaffRow or const StaffRow.
template <typename Row>
auto& cellOf(Row& row, StaffColumn column)
{
    // Without a default case, a compiler that warns about unhandled enumerators points here when a
    // column is added.
    switch (column) {
    case StaffColumn::FullName: return row.fullName;
    case StaffColumn::Position: return row.position;
    case StaffColumn::Email: return row.email;
    case StaffColumn::Internal: return row.internal;
    case StaffColumn::Mobile: return row.mobile;
    case StaffColumn::ExtraMobile: return row.extraMobile;
    }
    Q_UNREACHABLE();
}

QString sourceOf(const FieldSources& sources, StaffColumn column)
{
    // The enumerator's value is the index, in the sources as in StaffList::titles, so the two
    // arrays stay in step.
    return sources[size_t(column)];
}

}  // namespace

QString& StaffRow::cell(StaffColumn column)
{
    return cellOf(*this, column);
}

const QString& StaffRow::cell(StaffColumn column) const
{
    return cellOf(*this, column);
}

FieldSources StaffList::sources() const
{
    FieldSources sources;
    for (size_t i = 0; i < sources.size(); ++i)
        //: Where a value came from, in messages about the value: %1 the column's title
        sources[i] = StaffListTexts::tr("column \"%1\"").arg(titles[i]);
    return sources;
}

StaffList readStaffList(const QList<CsvRecord>& records, const QString& fileName)
{
    if (records.isEmpty())
        throw UsageError(StaffListTexts::tr("%1 is empty: it needs a header row").arg(fileName));

    // Without a whole header no row can be read.
    if (records.first().endsInsideQuote)
        throw UsageError(
            StaffListTexts::tr("%1 ends inside a quoted cell of its header (row 1): a closing "
                               "quote (\") is missing")
                .arg(fileName));

    StaffList list;
    const QStringList& header = records.first().fields;
    list.columnCount = int(header.size());
    // The column at each position of the header, with none for an unknown title, so that positions
    // still match those of a record's cells.
    QList<std::optional<StaffColumn>> columnAt;
    for (const QString& title : header) {
        const std::optional<StaffColumn> column = staffColumnNamed(title);
        columnAt.append(column);
        if (!column) {
            if (!title.trimmed().isEmpty())
                list.unusedColumns.append(title.trimmed());
            continue;
        }
        // A reference into titles: empty until the column is met, then holding its title. "ФИО"
        // and "full_name" in one header both lead to FullName, so the second is refused.
        QString& known = list.titles[size_t(*column)];
        if (!known.isEmpty())
            //: %1 the staff list, %2 and %3 two titles of one column
            throw UsageError(StaffListTexts::tr("%1: the columns \"%2\" and \"%3\" are the same "
                                                "column")
                                 .arg(fileName, known, title.trimmed()));
        known = title.trimmed();
    }
    if (list.title(StaffColumn::FullName).isEmpty())
        throw UsageError(StaffListTexts::tr("%1: the header (row 1) has no \"ФИО\" (full_name) "
                                            "column")
                             .arg(fileName));

    for (qsizetype i = 1; i < records.size(); ++i) {
        // A blank row that ends inside a quote is kept, so that inputForStaffRow() can report the
        // missing quote.
        const CsvRecord& record = records[i];
        // Spreadsheets write emptied rows as a line of separators.
        if (!record.endsInsideQuote
            && std::all_of(record.fields.begin(), record.fields.end(),
                           [](const QString& field) { return field.trimmed().isEmpty(); }))
            continue;
        StaffRow row;
        // The record's own number, which the blank rows skipped above do not shift.
        row.row = record.number;
        row.cellCount = int(record.fields.size());
        row.endsInsideQuote = record.endsInsideQuote;
        // Stops at the shorter of row and header. Extra cells are dropped and missing ones stay
        // empty here, but cellCount comes from the record itself and lets inputForStaffRow()
        // refuse the row.
        for (qsizetype f = 0; f < record.fields.size() && f < columnAt.size(); ++f) {
            if (columnAt[f])
                cellOf(row, *columnAt[f]) = record.fields[f];
        }
        list.rows.append(row);
    }
    return list;
}

// Checks all the texts before it converts a number, so a control character is reported as such and
// not as a malformed number. It does not look at cell counts; the overload with a StaffList does
// that first.
TSignatureInput inputForStaffRow(const StaffRow& row, const FieldSources& sources,
                                 const QString& templateName)
{
    // The name becomes a file name; the other texts may keep a quoted cell's line breaks.
    checkTypedText(row.fullName, sourceOf(sources, StaffColumn::FullName), LineBreaks::Refused);
    for (const StaffColumn column :
         {StaffColumn::Position, StaffColumn::Email, StaffColumn::Internal, StaffColumn::Mobile,
          StaffColumn::ExtraMobile})
        checkTypedText(cellOf(row, column), sourceOf(sources, column), LineBreaks::Allowed);

    if (row.fullName.trimmed().isEmpty())
        throw ReportableError(
            //: %1 where the name came from: column "ФИО", attribute "displayName", --name
            StaffListTexts::tr("%1 is empty").arg(sourceOf(sources, StaffColumn::FullName)));

    TSignatureInput input;
    input.TemplateName = templateName;
    // The test above trims only a copy: spaces around the name are kept, as they are in the
    // position and the e-mail.
    input.FullName = row.fullName;
    input.Position = row.position;
    input.Email = row.email;
    // A blank cell means no extension, "000". It is handled here because extensionField() demands
    // three digits and would refuse it.
    input.InternalNumber =
        row.internal.trimmed().isEmpty()
            ? QStringLiteral("000")
            : extensionField(row.internal, sourceOf(sources, StaffColumn::Internal));
    input.Mobile = mobileField(row.mobile, sourceOf(sources, StaffColumn::Mobile));
    // A blank cell, or a column the header lacks, switches the extra number off; mobileField()
    // then gives the untouched mask, "+7" and 14 spaces, and no error.
    input.ExtraMobileOn = !row.extraMobile.trimmed().isEmpty();
    input.ExtraMobile = mobileField(row.extraMobile, sourceOf(sources, StaffColumn::ExtraMobile));
    input.MakeFiles = true;
    return input;
}

// The quote is tested before the counts, since a row cut off there may have a wrong count too, and
// the missing quote is the cause to report. Only a row with exactly as many cells as the header
// goes on: under 6 titles, 5 or 7 cells are refused.
TSignatureInput inputForStaffRow(const StaffRow& row, const StaffList& list,
                                 const QString& templateName)
{
    // Its last cell holds whatever followed the open quote, which may be cut off anywhere.
    if (row.endsInsideQuote)
        throw ReportableError(
            StaffListTexts::tr("the file ends inside a quoted cell of this row, which has %1 "
                               "cells where the header has %2: a closing quote (\") is missing, "
                               "or the file is cut short")
                .arg(QString::number(row.cellCount), QString::number(list.columnCount)));
    // Each cell would land in another's column, or the row's end is lost: neither is guessed at.
    if (row.cellCount > list.columnCount)
        throw ReportableError(
            StaffListTexts::tr("the row has %1 cells where the header has %2: a cell "
                               "holding the separator must be in quotes")
                .arg(QString::number(row.cellCount), QString::number(list.columnCount)));
    if (row.cellCount < list.columnCount)
        throw ReportableError(
            StaffListTexts::tr("the row has %1 cells where the header has %2: the row "
                               "is cut short, or separators are missing")
                .arg(QString::number(row.cellCount), QString::number(list.columnCount)));
    return inputForStaffRow(row, list.sources(), templateName);
}
