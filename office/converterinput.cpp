/*
 * Turns a document's HTML text into the bytes handed to a converter. The text is split into tokens
 * and, before anything is written, a first pass looks for a <base>, because references resolve
 * against it. A second pass sends start tags and stylesheet text through RemoteReferences, then
 * hands the result to TableFlattener, which either writes the token itself or leaves that to the
 * loop. The new head elements go in at the token headPlace() chose. Both classes hold state for
 * one document, so a new pair is made for each call, and tokens must reach the flattener in
 * document order.
 */
#include "converterinput.h"

#include "codepage.h"
#include "htmltokens.h"
#include "textbuffer.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace {

using Kind = HtmlToken::Kind;

const QString Utf8Declaration =
    QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");

bool isTag(const HtmlToken& token, Kind kind, QStringView name)
{
    // The comparison is exact, so a name matches only when the token carries it in the same letter
    // case as the literals here, which are all lower case.
    return token.kind == kind && token.name == name;
}

// Recognises both spellings of the declaration: the short charset attribute, and http-equiv with
// the value content-type, for which spaces around it and letter case do not count. The content
// attribute is not looked at. converterInput() drops the tags found here, so that they cannot
// contradict Utf8Declaration.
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
    // Holds the best place so far while the scan goes on. For "<!DOCTYPE html>", a line break,
    // "<html>", "<body>" it becomes 0 at the doctype, stays so over the blank text, becomes 2 at
    // <html>, and <body> ends the search with 2.
    qsizetype place = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens[i];
        switch (token.kind) {
        case Kind::Text:
            // Blank text between the doctype and <html> is passed over. Any other text already
            // belongs to the body, and head elements put after it would come too late.
            if (!html.sliced(token.begin, token.end - token.begin).trimmed().isEmpty())
                return place;
            break;
        case Kind::Comment:
        case Kind::Bogus: break;
        case Kind::Doctype: place = i; break;
        case Kind::StartTag:
            if (token.name == QStringLiteral("head"))
                return i;
            // Any other start tag means that the head was left out or is over, so the last place
            // found has to do.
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
        // The return value tells who writes the token: after true the caller must add nothing,
        // after false it must write the text itself. Text tokens always get false, so a cell's
        // words land between the <span> tags written here.
        if (token.kind != Kind::StartTag && token.kind != Kind::EndTag)
            return false;
        const bool start = token.kind == Kind::StartTag;
        const QString& name = token.name;
        if (name == QStringLiteral("table")) {
            if (start) {
                // The size is read before this table is added, so it is the number of tables
                // around it. With two kept levels the third nested table sees 2 >= 2 and becomes
                // flat; with none kept the outermost one does too.
                const bool flat = m_tables.size() >= m_keptLevels;
                // Kept tables are recorded as well: they count towards the depth, and their end
                // tag has to find its own entry rather than that of a table further out.
                m_tables.append(Table{flat});
                out += flat ? QStringLiteral("<div>") : text.toString();
            } else if (!m_tables.isEmpty()) {
                if (m_tables.last().flat) {
                    // The end tags of the last cell and row may be left out in HTML, so whatever
                    // is still open is closed before the table's own <div>.
                    closeRow(out);
                    out += QStringLiteral("</div>");
                } else {
                    out += text;
                }
                m_tables.removeLast();
            } else {
                // An end tag without an open table passes through unchanged; there is no entry to
                // remove.
                out += text;
            }
            return true;
        }
        // Only the innermost table decides. Rows and cells of a kept table are left to the caller,
        // while a table inside a flat one is deeper still and therefore flat as well.
        if (m_tables.isEmpty() || !m_tables.last().flat)
            return false;

        Table& table = m_tables.last();
        if (name == QStringLiteral("tr")) {
            // Start and end tag both close the open row first, which covers a missing </tr>.
            // closeRow() also resets rowOpen, so the flag must be set after it.
            // "<tr><td>A<td>B</tr>" comes out as "<div><span>A</span> <span>B</span></div>".
            closeRow(out);
            if (start) {
                out += QStringLiteral("<div>");
                table.rowOpen = true;
            }
        } else if (name == QStringLiteral("td") || name == QStringLiteral("th")) {
            closeCell(out);
            if (start) {
                // A cell may come without a <tr> before it; the row it implies is opened here, so
                // that closeRow() has a <div> to match.
                if (!table.rowOpen) {
                    out += QStringLiteral("<div>");
                    table.rowOpen = true;
                }
                // The count is compared before it goes up: the first cell sees 0 and gets no
                // space, and each later one gets a space that keeps its words apart from those of
                // the cell before.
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
            // Row groups leave no tag of their own, but they do end a row that was not closed. A
            // <col> falls past this chain and is swallowed without output, as there are no columns
            // left to describe.
            closeRow(out);
        } else if (name != QStringLiteral("col")) {
            return false;
        }
        return true;
    }

private:
    // The state of one open table, innermost last in m_tables. The row and cell fields are used
    // only while the table is flat.
    struct Table
    {
        bool flat = false;
        bool rowOpen = false;
        bool cellOpen = false;
        int cellsInRow = 0;
    };

    // Needs at least one open table. It does nothing when no cell is open, so callers need not
    // check first.
    void closeCell(QString& out)
    {
        Table& table = m_tables.last();
        if (table.cellOpen)
            out += QStringLiteral("</span>");
        table.cellOpen = false;
    }

    void closeRow(QString& out)
    {
        // The cell lies inside the row, so its </span> has to be written before the row's </div>.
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

// The characters an attribute value stands for: character references decoded (those a
// URL may be spelt with; others stay as they are), and the tabs and line breaks browsers
// take out of URLs taken out.
QString attributeText(QStringView value)
{
    static const QRegularExpression reference(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]+);?"));
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("colon"), QStringLiteral(":")},
        {QStringLiteral("sol"), QStringLiteral("/")},
        {QStringLiteral("period"), QStringLiteral(".")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("lpar"), QStringLiteral("(")},
        {QStringLiteral("rpar"), QStringLiteral(")")},
        {QStringLiteral("Tab"), QStringLiteral("\t")},
        {QStringLiteral("NewLine"), QStringLiteral("\n")},
    };
    QString text;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = reference.globalMatch(value);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        text += value.sliced(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        // Starts as the whole reference, so an unknown name or a number out of range goes back
        // into the text as it was written.
        QString character = match.captured();
        if (name.startsWith(u'#')) {
            bool ok = false;
            const char32_t code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                                      ? name.mid(2).toUInt(&ok, 16)
                                      : name.mid(1).toUInt(&ok, 10);
            // Zero and numbers beyond the last Unicode code point, 0x10FFFF, are not decoded.
            if (ok && code > 0 && code <= 0x10FFFF)
                character = QString::fromUcs4(&code, 1);
        } else if (named.contains(name)) {
            character = named.value(name);
        }
        text += character;
        from = match.capturedEnd();
    }
    text += value.sliced(from);
    // Done after decoding, so that a tab or line break written as a reference, such as &Tab;, goes
    // as well.
    text.remove(u'\t').remove(u'\n').remove(u'\r');
    return text.trimmed();
}

// Makes a copy fetch nothing from elsewhere: LibreOffice loads pictures, stylesheets and
// frames a document names, from any address, as it converts (a tracking picture sees every
// signature made). References that resolve to anything but a local file or inline data are
// taken out: a picture or stylesheet link goes as a whole, other elements lose the
// attribute, and CSS loses the rule or value. Links a reader clicks (<a href>) stay.
class RemoteReferences
{
public:
    explicit RemoteReferences(const QUrl& base)
        : m_base(base)
    {
    }

    // The document's own <base>, when it has one, is what its references resolve against.
    void setBase(const QString& href)
    {
        // The href may itself be relative and then counts from the folder. An address that does
        // not resolve to a valid URL leaves the folder as the base.
        const QUrl base = m_base.resolved(QUrl(attributeText(href)));
        if (base.isValid())
            m_base = base;
    }

    bool isRemote(const QString& value) const
    {
        const QString text = attributeText(value);
        if (text.isEmpty() || text.startsWith(u'#'))
            return false;
        const QUrl url = m_base.resolved(QUrl(text));
        const QString scheme = url.scheme().toLower();
        if (scheme == QStringLiteral("data"))
            return false;
        if (scheme == QStringLiteral("file"))
            return !url.host().isEmpty() && url.host() != QStringLiteral("localhost");
        return true;
    }

    // The tag as it may stay: unchanged, rebuilt without its remote references, or empty
    // when the element goes.
    QString tag(const HtmlToken& token, QStringView text) const
    {
        const QList<HtmlAttribute> attributes = tagAttributes(text);
        QList<HtmlAttribute> kept;
        bool changed = false;
        for (const HtmlAttribute& attribute : attributes) {
            if (attribute.name == QStringLiteral("style")) {
                const QString css = this->css(attribute.value);
                changed = changed || css != attribute.value;
                kept.append({attribute.name, css});
            } else if (fetches(token.name, attribute) && isRemote(attribute.value)) {
                // Gives up the whole tag at once, whatever its other attributes are. Elements
                // outside this set stay, so that an <object>, for example, keeps the content
                // between its tags.
                if (DroppedWhole.contains(token.name))
                    return {};
                changed = true;
            } else if (attribute.name == QStringLiteral("srcset")
                       && anyRemote(attribute.value.split(u','))) {
                // One remote candidate costs the whole srcset; the element itself stays with its
                // src.
                changed = true;
            } else {
                kept.append(attribute);
            }
        }
        // A refresh goes wherever it leads, even to a local file.
        if (token.name == QStringLiteral("meta") && isRefresh(attributes))
            return {};
        // An untouched tag is returned letter for letter. Only a changed one is rebuilt, with its
        // values in double quotes, which is why a double quote inside a value becomes &quot;.
        if (!changed)
            return text.toString();
        QString rebuilt = u'<' + token.name;
        for (const HtmlAttribute& attribute : kept) {
            rebuilt += u' ' + attribute.name;
            rebuilt += QStringLiteral("=\"%1\"").arg(
                QString(attribute.value).replace(u'"', QStringLiteral("&quot;")));
        }
        return rebuilt + u'>';
    }

    // CSS without the @import rules and url() values that name something elsewhere.
    QString css(const QString& css) const
    {
        static const QRegularExpression import(
            QStringLiteral("@import\\s*(url\\(\\s*(['\"]?)([^'\")]*)\\2\\s*\\)|(['\"])([^'\"]*)\\4)"
                           "[^;]*(;|$)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression url(
            QStringLiteral("url\\(\\s*(['\"]?)([^'\")]*)\\1\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        // Imports go first, as whole rules. Were the url() values replaced before them, "@import
        // url(...)" would turn into "@import none", which the first pattern no longer matches.
        QString kept = css;
        for (qsizetype at = 0;;) {
            const QRegularExpressionMatch match = import.match(kept, at);
            if (!match.hasMatch())
                break;
            // Only one of the two alternatives can match, url() or a bare quoted string. The other
            // group is empty, so joining them gives the one target.
            const QString target = match.captured(3) + match.captured(5);
            if (isRemote(target)) {
                kept.remove(match.capturedStart(), match.capturedLength());
                // The text behind the removed rule moves up to where it began, so the search goes
                // on from there.
                at = match.capturedStart();
            } else {
                at = match.capturedEnd();
            }
        }
        for (qsizetype at = 0;;) {
            const QRegularExpressionMatch match = url.match(kept, at);
            if (!match.hasMatch())
                break;
            if (isRemote(match.captured(2))) {
                kept.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("none"));
                // Steps over the four letters of "none" just put in.
                at = match.capturedStart() + 4;
            } else {
                at = match.capturedEnd();
            }
        }
        return kept;
    }

private:
    // Elements that are nothing without what they fetch.
    inline static const QSet<QString> DroppedWhole = {
        QStringLiteral("img"),    QStringLiteral("link"),  QStringLiteral("embed"),
        QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("image"),
        QStringLiteral("input"),
    };

    static bool fetches(const QString& element, const HtmlAttribute& attribute)
    {
        static const QSet<QString> fetching = {
            QStringLiteral("src"),        QStringLiteral("background"), QStringLiteral("data"),
            QStringLiteral("poster"),     QStringLiteral("lowsrc"),     QStringLiteral("dynsrc"),
            QStringLiteral("codebase"),   QStringLiteral("archive"),    QStringLiteral("code"),
            QStringLiteral("xlink:href"),
        };
        // The href of <a> and <area> is followed only on a click, and that of <base> fetches
        // nothing itself: converterInput() has already given it to setBase().
        if (attribute.name == QStringLiteral("href"))
            return element != QStringLiteral("a") && element != QStringLiteral("area")
                   && element != QStringLiteral("base");
        return fetching.contains(attribute.name);
    }

    static bool isRefresh(const QList<HtmlAttribute>& attributes)
    {
        for (const HtmlAttribute& attribute : attributes) {
            if (attribute.name == QStringLiteral("http-equiv")
                && attribute.value.trimmed().compare(QStringLiteral("refresh"), Qt::CaseInsensitive)
                       == 0)
                return true;
        }
        return false;
    }

    bool anyRemote(const QStringList& candidates) const
    {
        for (const QString& candidate : candidates) {
            // A candidate is a URL with an optional size after a space: "a.png 2x" is tested as
            // "a.png".
            if (isRemote(candidate.trimmed().section(u' ', 0, 0)))
                return true;
        }
        return false;
    }

    // At first the folder of the document, later its own <base>. It must be final before the first
    // isRemote(), tag() or css(), whose answers depend on it.
    QUrl m_base;
};

}  // namespace

QString decodeHtmlFile(QByteArrayView bytes)
{
    // The same code page serves both readings. When decodeText() reports a problem its text is
    // discarded and the original bytes are decoded afresh, so the caller gets a text and no error.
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
    RemoteReferences remote{QUrl(folderUrl)};
    // A pass of its own, because a reference may stand before the <base> it resolves against.
    for (const HtmlToken& token : tokens) {
        if (!hasBase && isTag(token, Kind::StartTag, QStringLiteral("base"))) {
            hasBase = true;
            for (const HtmlAttribute& attribute :
                 tagAttributes(QStringView(html).sliced(token.begin, token.end - token.begin))) {
                if (attribute.name == QStringLiteral("href"))
                    remote.setBase(attribute.value);
            }
        }
    }
    QString head = Utf8Declaration;
    // The copy need not lie beside the original, so relative names are tied to the original's
    // folder. The URL should end in a slash: without one its last name counts as a file and is
    // replaced on resolving. Escaping keeps an & or a quote in the folder's name from breaking the
    // attribute.
    if (!hasBase)
        head += QStringLiteral("<base href=\"%1\">").arg(folderUrl.toHtmlEscaped());

    // Tidy keeps two levels of tables and flattens deeper ones; any other level keeps none.
    TableFlattener tables(level == ConverterInputLevel::Tidy ? 2 : 0);
    const qsizetype place = headPlace(html, tokens);
    QString out;
    out.reserve(html.size() + head.size());
    if (place < 0)
        out += head;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const HtmlToken& token = tokens[i];
        const QStringView original = QStringView(html).sliced(token.begin, token.end - token.begin);
        // Skipping the rest of the loop cannot lose the head, since headPlace() never returns a
        // comment or bogus token.
        if (token.kind == Kind::Comment || token.kind == Kind::Bogus)
            continue;
        // A stylesheet's text follows its start tag.
        const bool styleText = token.kind == Kind::Text && i > 0
                               && isTag(tokens[i - 1], Kind::StartTag, QStringLiteral("style"));
        // Filtered before the flattener sees it, so that a table which is kept is written without
        // a remote background.
        const QString inert = styleText                      ? remote.css(original.toString())
                              : token.kind == Kind::StartTag ? remote.tag(token, original)
                                                             : original.toString();
        // Only a view: inert has to live until the text has been appended.
        const QStringView text(inert);
        if (isTag(token, Kind::StartTag, QStringLiteral("meta")) && declaresCharset(text)) {
            // dropped: the copy declares its own charset
        } else if (text.isEmpty() && !original.isEmpty()) {
            // dropped: it would fetch from elsewhere
        } else if (!tables.take(token, text, out)) {
            out += text;
        }
        // Stands outside the chain above, so the head follows its token whichever branch handled
        // that.
        if (i == place)
            out += head;
    }
    // The byte order mark names the encoding ahead of any tag and agrees with Utf8Declaration;
    // toUtf8() must stay in step with both.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}
