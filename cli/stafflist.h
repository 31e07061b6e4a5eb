#pragma once

#include "csvreader.h"
#include "signatureinput.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

/** The columns a staff list may have; only the full name is required. */
enum class StaffColumn { FullName, Position, Email, Internal, Mobile, ExtraMobile };

/** One person of the staff list, the cells as read; a missing column reads as empty. */
struct StaffRow
{
    int row = 0;  // the record number in the file, the header being row 1
    QString fullName;
    QString position;
    QString email;
    QString internal;
    QString mobile;
    QString extraMobile;
};

/** The people of a staff list and how its header named the columns. */
struct StaffList
{
    QList<StaffRow> rows;
    /** The header's text of each column found, empty for one the file lacks. */
    std::array<QString, 6> titles;
    /** Header cells that name no known column; their cells are not used. */
    QStringList unusedColumns;

    QString title(StaffColumn column) const { return titles[size_t(column)]; }
};

/**
 * Reads the header and the rows. Columns are known by their Russian or English names,
 * letter case and surrounding spaces ignored: ФИО / full_name, Должность / position,
 * E-mail / email, Внутренний / internal, Мобильный / mobile, Дополнительный /
 * extra_mobile. Rows whose cells are all empty are passed over. Throws UsageError when
 * the file is empty, has no full-name column, or names a column twice.
 */
StaffList readStaffList(const QList<CsvRecord>& records, const QString& fileName);

/**
 * What the window would read for the row: an empty cell takes the window's initial value
 * (extension "000", a blank mobile, the extra number off). Throws ReportableError, naming the
 * column, for an empty name, a number the masks would not take, a control character other
 * than a tab in a cell (see checkTypedText), or a line break in the name.
 */
TSignatureInput inputForStaffRow(const StaffRow& row, const StaffList& list,
                                 const QString& templateName);
