#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QStringList>

/** One record of a CSV file and where it stands: the first record is number 1. */
struct CsvRecord
{
    int number = 0;
    QStringList fields;
};

/**
 * The separator of a CSV text, judged by its first line (outside quotes): ';' when it has
 * more semicolons than commas (a spreadsheet in a Russian locale writes those), else ','.
 */
char detectCsvSeparator(QByteArrayView text);

/**
 * The records of UTF-8 CSV text, parsed by libcsv: a leading byte-order mark is skipped,
 * quoted fields may hold separators, doubled quotes and line breaks, spaces around
 * unquoted fields are dropped, and empty lines give no record. Throws UsageError naming
 * the file when the text is not UTF-8, when a quote stands where CSV allows none (with
 * the row), or when the text ends inside a quoted field.
 */
QList<CsvRecord> parseCsv(const QByteArray& bytes, const QString& fileName);
