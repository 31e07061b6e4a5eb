#include "csvreader.h"

#include "usageerror.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <csv.h>

namespace {

constexpr char Utf8Mark[] = "\xEF\xBB\xBF";

// The reader's texts, translated in the context "CsvReader".
class CsvReaderTexts
{
    Q_DECLARE_TR_FUNCTIONS(CsvReader)
};

// What libcsv's callbacks build up.
struct Collector
{
    QList<CsvRecord> records;
    QStringList fields;
};

void onField(void* data, size_t size, void* collector)
{
    static_cast<Collector*>(collector)->fields.append(
        QString::fromUtf8(static_cast<const char*>(data), qsizetype(size)));
}

void onRecordEnd(int, void* collector)
{
    auto* c = static_cast<Collector*>(collector);
    c->records.append(CsvRecord{int(c->records.size()) + 1, c->fields});
    c->fields.clear();
}

// libcsv's parser state, freed on every way out.
class Parser
{
public:
    explicit Parser(unsigned char options)
    {
        if (csv_init(&m_parser, options) != 0)
            throw UsageError(CsvReaderTexts::tr("the CSV parser could not be set up"));
    }
    ~Parser() { csv_free(&m_parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    csv_parser* get() { return &m_parser; }

private:
    csv_parser m_parser;
};

}  // namespace

char detectCsvSeparator(QByteArrayView text)
{
    if (text.startsWith(Utf8Mark))
        text = text.sliced(3);
    qsizetype commas = 0;
    qsizetype semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;  // a doubled quote toggles twice, which leaves it as it was
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

QList<CsvRecord> parseCsv(const QByteArray& bytes, const QString& fileName)
{
    QByteArrayView text(bytes);
    if (text.startsWith(Utf8Mark))
        text = text.sliced(3);

    // Checked up front, so that a file saved in the legacy code page is refused as a whole
    // instead of turning into names full of replacement characters.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() converts only when its result becomes a QString.
    [[maybe_unused]] const QString decoded = utf8.decode(text);
    if (utf8.hasError())
        throw UsageError(
            CsvReaderTexts::tr("%1 is not UTF-8 text; save the staff list as \"CSV UTF-8\"")
                .arg(fileName));

    // Strict: a quote that would be read one way here and another way by the spreadsheet
    // the list came from is refused, with the row, rather than guessed at.
    Parser parser(CSV_STRICT | CSV_STRICT_FINI);
    csv_set_delim(parser.get(), static_cast<unsigned char>(detectCsvSeparator(text)));

    Collector collector;
    if (csv_parse(parser.get(), text.data(), size_t(text.size()), onField, onRecordEnd, &collector)
        != size_t(text.size())) {
        if (csv_error(parser.get()) != CSV_EPARSE)
            throw UsageError(
                //: %1 the file, %2 the CSV library's reason
                CsvReaderTexts::tr("%1 could not be read as CSV: %2")
                    .arg(fileName, QString::fromUtf8(csv_strerror(csv_error(parser.get())))));
        throw UsageError(CsvReaderTexts::tr("%1, row %2: a quote (\") stands inside a cell that "
                                            "does not start with one, or text follows a closing "
                                            "quote; put such a cell in quotes and double the "
                                            "quotes inside it")
                             .arg(fileName, QString::number(collector.records.size() + 1)));
    }
    if (csv_fini(parser.get(), onField, onRecordEnd, &collector) != 0) {
        // Refused only under the strict ending, which left the parser as it was: ended
        // without it, the open field closes and its record is marked.
        csv_set_opts(parser.get(), CSV_STRICT);
        const qsizetype before = collector.records.size();
        if (csv_fini(parser.get(), onField, onRecordEnd, &collector) != 0
            || collector.records.size() == before)
            throw UsageError(CsvReaderTexts::tr("%1 ends inside a quoted cell: a closing quote "
                                                "(\") is missing")
                                 .arg(fileName));
        // An open cell that runs on over line breaks may have swallowed the rows after its
        // own (a quote left open in the middle of the list): nobody can tell which.
        // The list's own last line break does not count.
        const CsvRecord& open = collector.records.last();
        QString cell = open.fields.value(open.fields.size() - 1);
        while (cell.endsWith(u'\n') || cell.endsWith(u'\r'))
            cell.chop(1);
        if (cell.contains(u'\n') || cell.contains(u'\r'))
            throw UsageError(CsvReaderTexts::tr("%1, row %2: a quote (\") opens a cell that is "
                                                "never closed, so every line after it would be "
                                                "read into that cell; add the closing quote")
                                 .arg(fileName, QString::number(open.number)));
        collector.records.last().endsInsideQuote = true;
    }
    return collector.records;
}
