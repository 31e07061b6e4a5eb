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
    // The text ends inside a quoted field of this record: a quote left open, or a copy
    // broken off. Its last field then holds whatever followed the quote.
    bool endsInsideQuote = false;
};

/**
 * The separator of a CSV text, judged by its first line (outside quotes): ';' when it has
 * more semicolons than commas (a spreadsheet in a Russian locale writes those), else ','.
 */
char detectCsvSeparator(QByteArrayView text);

/**
 * The records of UTF-8 CSV text, parsed by libcsv: a leading byte-order mark is skipped,
 * quoted fields may hold separators, doubled quotes and line breaks, spaces around
 * unquoted fields are dropped, and empty lines give no record. A text that ends inside a
 * quoted field on its last line (a copy broken off) gives that record marked
 * (endsInsideQuote), so that the rows before it still count. Throws UsageError naming the
 * file when the text is not UTF-8, when a quote stands where CSV allows none, or when a
 * quoted field left open runs on over line breaks to the end (with the row).
 */
QList<CsvRecord> parseCsv(const QByteArray& bytes, const QString& fileName);
