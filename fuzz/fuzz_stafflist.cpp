// Reads fuzzed bytes as the staff list of kvarelin-cli batch: CSV, the header, and what the
// window would read for each row. Refusals are the project's error; nothing else may escape.

#include "csvreader.h"
#include "fuzzcheck.h"
#include "reportableerror.h"
#include "stafflist.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// What the window's fields cannot hold: C0 controls other than tab and the line breaks.
bool holdsForbiddenControl(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n')
            return true;
    }
    return false;
}

// The mobile mask's form: "+7 ddd ddd dd dd", spaces for gaps.
bool isMaskedMobile(const QString& mobile)
{
    return mobile.size() == 16 && mobile.startsWith(QStringLiteral("+7"));
}

void readRows(const QByteArray& bytes)
{
    const QString fileName = QStringLiteral("staff.csv");
    const QList<CsvRecord> records = parseCsv(bytes, fileName);
    for (qsizetype i = 0; i < records.size(); ++i) {
        fuzzCheck(records[i].number == i + 1, "CSV records are numbered from 1 in order");
        fuzzCheck(!records[i].endsInsideQuote || i == records.size() - 1,
                  "only the last record can be left inside a quote");
    }

    const StaffList list = readStaffList(records, fileName);
    fuzzCheck(!list.title(StaffColumn::FullName).isEmpty(), "an accepted list has a name column");
    int previousRow = 1;
    for (const StaffRow& row : list.rows) {
        fuzzCheck(row.row > previousRow, "rows follow the header in the file's order");
        previousRow = row.row;
        try {
            const TSignatureInput input =
                inputForStaffRow(row, list, QStringLiteral("classic_template.htm"));
            fuzzCheck(row.cellCount == list.columnCount,
                      "an accepted row has as many cells as the header");
            fuzzCheck(!row.endsInsideQuote, "an accepted row is whole");
            fuzzCheck(!input.FullName.trimmed().isEmpty(), "an accepted row has a name");
            fuzzCheck(!holdsForbiddenControl(input.FullName)
                          && !holdsForbiddenControl(input.Position)
                          && !holdsForbiddenControl(input.Email),
                      "an accepted row holds no control character but tabs and line breaks");
            fuzzCheck(!input.FullName.contains(u'\n') && !input.FullName.contains(u'\r'),
                      "an accepted name holds no line break");
            fuzzCheck(input.InternalNumber.size() == 3 && isMaskedMobile(input.Mobile)
                          && isMaskedMobile(input.ExtraMobile),
                      "an accepted row's numbers have the masks' forms");
        } catch (const ReportableError&) {
            // One bad row is reported and the batch goes on with the next.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        readRows(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const ReportableError&) {
        // A refused file; UsageError is one of these.
    }
    return 0;
}
