#include "htmltokens.h"

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool startsWithNoCase(QStringView text, qsizetype at, QStringView word)
{
    return text.size() - at >= word.size()
           && text.sliced(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Elements whose content the tokenizer reads as text up to their own end tag.
bool holdsText(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("style"),    QStringLiteral("script"),   QStringLiteral("title"),
        QStringLiteral("textarea"), QStringLiteral("xmp"),      QStringLiteral("iframe"),
        QStringLiteral("noembed"),  QStringLiteral("noframes"),
    };
    return names.contains(name);
}

// Reads the tag name and attributes of a tag whose name starts at `at`; returns the index
// just past its ">", or -1 when the text ends first. Follows the standard's states, so a
// quoted value may hold ">" and a value without quotes ends at white space.
qsizetype readTag(QStringView html, qsizetype at, QString* name, QList<HtmlAttribute>* attributes)
{
    const qsizetype n = html.size();
    qsizetype i = at;
    while (i < n && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>')
        ++i;
    if (name)
        *name = html.sliced(at, i - at).toString().toLower();

    while (true) {
        while (i < n && (isSpace(html[i]) || html[i] == u'/'))
            ++i;
        if (i >= n)
            return -1;
        if (html[i] == u'>')
            return i + 1;

        // An attribute name; "=" may be its first character.
        const qsizetype nameStart = i++;
        while (i < n && !isSpace(html[i]) && html[i] != u'/' && html[i] != u'>' && html[i] != u'=')
            ++i;
        HtmlAttribute attribute;
        attribute.name = html.sliced(nameStart, i - nameStart).toString().toLower();
        while (i < n && isSpace(html[i]))
            ++i;
        if (i < n && html[i] == u'=') {
            ++i;
            while (i < n && isSpace(html[i]))
                ++i;
            if (i >= n)
                return -1;
            const QChar quote = html[i];
            if (quote == u'"' || quote == u'\'') {
                const qsizetype close = html.indexOf(quote, i + 1);
                if (close < 0)
                    return -1;
                attribute.value = html.sliced(i + 1, close - i - 1).toString();
                attribute.valueBegin = i;
                i = close + 1;
                attribute.valueEnd = i;
            } else if (quote != u'>') {
                const qsizetype valueStart = i;
                while (i < n && !isSpace(html[i]) && html[i] != u'>')
                    ++i;
                attribute.value = html.sliced(valueStart, i - valueStart).toString();
                attribute.valueBegin = valueStart;
                attribute.valueEnd = i;
            }
        }
        if (attributes)
            attributes->append(attribute);
    }
}

// Where a comment that starts at `at` ("<!--") ends: past its "-->", "--!>", or the
// short forms "<!-->" and "<!--->"; the end of the text when it is not closed.
qsizetype commentEnd(QStringView html, qsizetype at)
{
    const qsizetype bodyStart = at + 4;
    if (startsWithNoCase(html, bodyStart, u">"))
        return bodyStart + 1;
    if (startsWithNoCase(html, bodyStart, u"->"))
        return bodyStart + 2;
    for (qsizetype i = bodyStart; i < html.size(); ++i) {
        if (html[i] != u'-')
            continue;
        if (startsWithNoCase(html, i, u"-->"))
            return i + 3;
        if (startsWithNoCase(html, i, u"--!>"))
            return i + 4;
    }
    return html.size();
}

// Where the text of a text-holding element ends: at its end tag, or the end of the text.
qsizetype textElementEnd(QStringView html, qsizetype at, const QString& name)
{
    for (qsizetype i = html.indexOf(u"</", at); i >= 0; i = html.indexOf(u"</", i + 2)) {
        const qsizetype after = i + 2 + name.size();
        if (startsWithNoCase(html, i + 2, name)
            && (after == html.size() || isSpace(html[after]) || html[after] == u'/'
                || html[after] == u'>'))
            return i;
    }
    return html.size();
}

}  // namespace

QList<HtmlToken> tokenizeHtml(QStringView html)
{
    QList<HtmlToken> tokens;
    const qsizetype n = html.size();
    qsizetype textStart = 0;
    qsizetype i = 0;
    const auto add = [&](HtmlToken::Kind kind, qsizetype begin, qsizetype end, QString name = {}) {
        if (textStart < begin)
            tokens.append({HtmlToken::Kind::Text, textStart, begin, {}});
        tokens.append({kind, begin, end, std::move(name)});
        textStart = end;
        i = end;
    };

    while (i < n) {
        const qsizetype lt = html.indexOf(u'<', i);
        if (lt < 0 || lt + 1 >= n)
            break;
        const QChar next = html[lt + 1];
        if (startsWithNoCase(html, lt, u"<!--")) {
            add(HtmlToken::Kind::Comment, lt, commentEnd(html, lt));
        } else if (startsWithNoCase(html, lt, u"<!doctype")) {
            const qsizetype close = html.indexOf(u'>', lt);
            add(HtmlToken::Kind::Doctype, lt, close < 0 ? n : close + 1);
        } else if (next == u'!' || next == u'?') {
            const qsizetype close = html.indexOf(u'>', lt);
            add(HtmlToken::Kind::Bogus, lt, close < 0 ? n : close + 1);
        } else if (next == u'/') {
            if (lt + 2 < n && isAsciiLetter(html[lt + 2])) {
                QString name;
                const qsizetype end = readTag(html, lt + 2, &name, nullptr);
                add(end < 0 ? HtmlToken::Kind::Bogus : HtmlToken::Kind::EndTag, lt,
                    end < 0 ? n : end, name);
            } else {
                const qsizetype close = html.indexOf(u'>', lt);
                add(HtmlToken::Kind::Bogus, lt, close < 0 ? n : close + 1);
            }
        } else if (isAsciiLetter(next)) {
            QString name;
            const qsizetype end = readTag(html, lt + 1, &name, nullptr);
            if (end < 0) {
                add(HtmlToken::Kind::Bogus, lt, n);
                break;
            }
            add(HtmlToken::Kind::StartTag, lt, end, name);
            if (name == QStringLiteral("plaintext")) {
                i = n;
                break;
            }
            if (holdsText(name)) {
                const qsizetype close = textElementEnd(html, end, name);
                if (end < close)
                    tokens.append({HtmlToken::Kind::Text, end, close, {}});
                textStart = i = close;
            }
        } else {
            i = lt + 1;  // a "<" that starts nothing is text
        }
    }
    if (textStart < n)
        tokens.append({HtmlToken::Kind::Text, textStart, n, {}});
    return tokens;
}

QList<HtmlAttribute> tagAttributes(QStringView tag)
{
    QList<HtmlAttribute> attributes;
    if (tag.size() > 1 && tag[0] == u'<' && isAsciiLetter(tag[1]))
        readTag(tag, 1, nullptr, &attributes);
    return attributes;
}
