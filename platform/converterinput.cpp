#include "converterinput.h"

#include "codepage.h"
#include "htmltokens.h"
#include "textbuffer.h"

#include <QList>

namespace {

using Kind = HtmlToken::Kind;

const QString Utf8Declaration =
    QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");

bool isTag(const HtmlToken& token, Kind kind, QStringView name)
{
    return token.kind == kind && token.name == name;
}

bool declaresCharset(QStringView tag)
{
    for (const HtmlAttribute& attribute : tagAttributes(tag)) {
        if (attribute.name == QStringLiteral("charset"))
            return true;
        if (attribute.name == QStringLiteral("http-equiv")
            && attribute.value.trimmed().compare(QStringLiteral("content-type"),
                                                 Qt::CaseInsensitive)
                   == 0)
            return true;
    }
    return false;
}

// The token after which the head's own elements go: <head>, else <html>, else the
// doctype; -1 for the very start (a fragment).
qsizetype headPlace(QStringView html, const QList<HtmlToken>& tokens)
{
    qsizetype place = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens[i];
        switch (token.kind) {
        case Kind::Text:
            if (!html.sliced(token.begin, token.end - token.begin).trimmed().isEmpty())
                return place;
            break;
        case Kind::Comment:
        case Kind::Bogus: break;
        case Kind::Doctype: place = i; break;
        case Kind::StartTag:
            if (token.name == QStringLiteral("head"))
                return i;
            if (token.name != QStringLiteral("html"))
                return place;
            place = i;
            break;
        case Kind::EndTag: return place;
        }
    }
    return place;
}

// Writes tables nested deeper than a limit as lines: a row becomes a <div>, its cells
// <span>s parted by a space. Tables inside such a table go the same way.
class TableFlattener
{
public:
    explicit TableFlattener(int keptLevels)
        : m_keptLevels(keptLevels)
    {
    }

    // Appends what the tag becomes; false when the tag is none of its business.
    bool take(const HtmlToken& token, QStringView text, QString& out)
    {
        if (token.kind != Kind::StartTag && token.kind != Kind::EndTag)
            return false;
        const bool start = token.kind == Kind::StartTag;
        const QString& name = token.name;
        if (name == QStringLiteral("table")) {
            if (start) {
                const bool flat = m_tables.size() >= m_keptLevels;
                m_tables.append(Table{flat});
                out += flat ? QStringLiteral("<div>") : text.toString();
            } else if (!m_tables.isEmpty()) {
                if (m_tables.last().flat) {
                    closeRow(out);
                    out += QStringLiteral("</div>");
                } else {
                    out += text;
                }
                m_tables.removeLast();
            } else {
                out += text;
            }
            return true;
        }
        if (m_tables.isEmpty() || !m_tables.last().flat)
            return false;

        Table& table = m_tables.last();
        if (name == QStringLiteral("tr")) {
            closeRow(out);
            if (start) {
                out += QStringLiteral("<div>");
                table.rowOpen = true;
            }
        } else if (name == QStringLiteral("td") || name == QStringLiteral("th")) {
            closeCell(out);
            if (start) {
                if (!table.rowOpen) {
                    out += QStringLiteral("<div>");
                    table.rowOpen = true;
                }
                if (table.cellsInRow++ > 0)
                    out += u' ';
                out += QStringLiteral("<span>");
                table.cellOpen = true;
            }
        } else if (name == QStringLiteral("caption")) {
            closeRow(out);
            out += start ? QStringLiteral("<div>") : QStringLiteral("</div>");
        } else if (name == QStringLiteral("tbody") || name == QStringLiteral("thead")
                   || name == QStringLiteral("tfoot") || name == QStringLiteral("colgroup")) {
            closeRow(out);
        } else if (name != QStringLiteral("col")) {
            return false;
        }
        return true;
    }

private:
    struct Table
    {
        bool flat = false;
        bool rowOpen = false;
        bool cellOpen = false;
        int cellsInRow = 0;
    };

    void closeCell(QString& out)
    {
        Table& table = m_tables.last();
        if (table.cellOpen)
            out += QStringLiteral("</span>");
        table.cellOpen = false;
    }

    void closeRow(QString& out)
    {
        closeCell(out);
        Table& table = m_tables.last();
        if (table.rowOpen)
            out += QStringLiteral("</div>");
        table.rowOpen = false;
        table.cellsInRow = 0;
    }

    int m_keptLevels;
    QList<Table> m_tables;
};

}  // namespace

QString decodeHtmlFile(QByteArrayView bytes)
{
    const CodePage codePage = CodePage::system();
    DecodedText decoded = decodeText(bytes, codePage);
    if (decoded.problem == DecodedText::Problem::None)
        return decoded.text;
    // Bytes the text buffer would refuse: the code page's reading is the best there is.
    return codePage.decode(bytes);
}

QByteArray converterInput(const QString& html, const QString& folderUrl, ConverterInputLevel level)
{
    const QList<HtmlToken> tokens = tokenizeHtml(html);
    bool hasBase = false;
    for (const HtmlToken& token : tokens)
        hasBase = hasBase || isTag(token, Kind::StartTag, QStringLiteral("base"));
    QString head = Utf8Declaration;
    if (!hasBase)
        head += QStringLiteral("<base href=\"%1\">").arg(folderUrl.toHtmlEscaped());

    TableFlattener tables(level == ConverterInputLevel::Tidy ? 2 : 0);
    const qsizetype place = headPlace(html, tokens);
    QString out;
    out.reserve(html.size() + head.size());
    if (place < 0)
        out += head;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens[i];
        const QStringView text = QStringView(html).sliced(token.begin, token.end - token.begin);
        if (token.kind == Kind::Comment || token.kind == Kind::Bogus)
            continue;
        if (isTag(token, Kind::StartTag, QStringLiteral("meta")) && declaresCharset(text)) {
            // dropped: the copy declares its own charset
        } else if (!tables.take(token, text, out)) {
            out += text;
        }
        if (i == place)
            out += head;
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}
