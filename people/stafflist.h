#pragma once

#include "csvreader.h"
#include "signatureinput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

/** The columns a staff list may have; only the full name is required. */
enum class StaffColumn { FullName, Position, Email, Internal, Mobile, ExtraMobile };

/**
 * The column of that Russian or English name (ФИО / full_name, Должность / position,
 * E-mail / email, Внутренний / internal, Мобильный / mobile, Дополнительный /
 * extra_mobile), letter case and surrounding spaces ignored; none for another name.
 */
std::optional<StaffColumn> staffColumnNamed(const QString& name);

/**
 * How messages name where each of a person's values came from, by column: a staff
 * list's column "Мобильный", a directory's attribute "mobile".
 */
using FieldSources = std::array<QString, 6>;

/** One person of the staff list, the cells as read; a missing column reads as empty. */
struct StaffRow
{
    int row = 0;                   // the record number in the file, the header being row 1
    int cellCount = 0;             // the cells the row has in the file
    bool endsInsideQuote = false;  // the file ends inside a quoted cell of this row
    QString fullName;
    QString position;
    QString email;
    QString internal;
    QString mobile;
    QString extraMobile;

    /** The cell of the column. */
    QString& cell(StaffColumn column);
    const QString& cell(StaffColumn column) const;
};

/** The people of a staff list and how its header named the columns. */
struct StaffList
{
    QList<StaffRow> rows;
    /** The header's text of each column found, empty for one the file lacks. */
    std::array<QString, 6> titles;
    /** Header cells that name no known column; their cells are not used. */
    QStringList unusedColumns;
    /** The cells of the header; every row must have as many. */
    int columnCount = 0;

    QString title(StaffColumn column) const { return titles[size_t(column)]; }
    /** The columns as messages name them: column "<header text>". */
    FieldSources sources() const;
};

/**
 * Reads the header and the rows. Columns are known by their Russian or English names
 * (see staffColumnNamed). Rows whose cells are all empty are passed over; a row with more or
 * fewer cells than the header is kept, for inputForStaffRow() to refuse. Throws UsageError
 * when the file is empty, has no full-name column, or names a column twice.
 */
StaffList readStaffList(const QList<CsvRecord>& records, const QString& fileName);

/**
 * What the window would read for the row: an empty cell takes the window's initial value
 * (extension "000", a blank mobile, the extra number off). Throws ReportableError, naming the
 * value's source, for an empty name, a number the masks would not take, a control character
 * other than a tab in a value (see checkTypedText), or a line break in the name. Every
 * source of people (a staff list, a directory) goes through here, so that the same people
 * give the same signatures.
 */
TSignatureInput inputForStaffRow(const StaffRow& row, const FieldSources& sources,
                                 const QString& templateName);

/**
 * inputForStaffRow() for a row of the staff list, naming its columns. A row with more cells
 * than the header (a separator outside quotes) or fewer (a row cut short) throws
 * ReportableError with both counts: its cells cannot be told apart.
 */
TSignatureInput inputForStaffRow(const StaffRow& row, const StaffList& list,
                                 const QString& templateName);
