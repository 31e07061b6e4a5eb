/*
 * Scans RTF and HTML in memory for two checks on a converted document: whether the RTF is complete
 * at both ends, and whether it shows any text of the HTML it came from. For the second check the
 * caller collects words with htmlWords() and hands them to showsAnyOf(), which flattens the RTF
 * through rtfDocumentText() and searches the result. Both readers are single-pass scanners that
 * skip what they do not know instead of reporting an error. The functions keep their state in
 * locals, so the two checks do not depend on each other.
 */
#include "libreofficeoutput.h"

#include "htmltokens.h"

#include <QSet>
#include <cctype>

namespace {

// Destinations whose text is not the document's.
const QSet<QByteArray> HiddenDestinations = {"fonttbl",
                                             "colortbl",
                                             "stylesheet",
                                             "info",
                                             "pict",
                                             "listtable",
                                             "listoverridetable",
                                             "rsidtbl",
                                             "generator",
                                             "nonshppict",
                                             "themedata",
                                             "colorschememapping",
                                             "latentstyles",
                                             "datastore",
                                             "xmlnstbl",
                                             "filetbl",
                                             "revtbl",
                                             "header",
                                             "footer",
                                             "headerl",
                                             "headerr",
                                             "footerl",
                                             "footerr"};

// Elements whose content no reader sees as the document's text.
const QSet<QString> TextlessElements = {QStringLiteral("head"), QStringLiteral("style"),
                                        QStringLiteral("script"), QStringLiteral("title"),
                                        QStringLiteral("template")};

bool isHex(char c)
{
    // The cast matters where char is signed: isxdigit() is undefined for negative values, which
    // bytes from 0x80 up would give.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The characters that character references in the text stand for; unknown named ones
// become a space, which parts words as the reference would.
QString decodedText(QStringView text)
{
    static const QHash<QString, QChar> named = {
        {QStringLiteral("amp"), u'&'},          {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},           {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},        {QStringLiteral("nbsp"), QChar(0xA0)},
        {QStringLiteral("laquo"), QChar(0xAB)}, {QStringLiteral("raquo"), QChar(0xBB)},
    };
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            decoded += text[i];
            continue;
        }
        const qsizetype end = text.indexOf(u';', i);
        // An ampersand with no semicolon within 12 characters is ordinary text and is kept as it
        // stands.
        if (end < 0 || end - i > 12) {
            decoded += text[i];
            continue;
        }
        const QStringView name = text.sliced(i + 1, end - i - 1);
        // For "&#233;" at 0 the semicolon is at 5, so name is "#233" and the code 233; "&#xE9;"
        // gives the same character by way of base 16.
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.startsWith(QStringLiteral("#x"), Qt::CaseInsensitive)
                                  ? name.sliced(2).toUInt(&ok, 16)
                                  : name.sliced(1).toUInt(&ok, 10);
            // Zero, a code past the last Unicode one and digits that do not parse become a space,
            // as unknown names do.
            decoded += ok && code > 0 && code <= 0x10FFFF
                           ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1)
                           : QStringLiteral(" ");
        } else {
            decoded += named.value(name.toString(), u' ');
        }
        // Lands on the semicolon; the loop's own step then passes it.
        i = end;
    }
    return decoded;
}

}  // namespace

bool isWholeRtf(const QByteArray& rtf)
{
    // Only the two ends are looked at, the braces between are not counted. Trimming lets a line
    // end follow the last brace.
    return rtf.startsWith("{\\rtf") && rtf.trimmed().endsWith('}');
}

QString rtfDocumentText(const QByteArray& rtf)
{
    QString text;
    // For each open group: whether its text is hidden.
    QList<bool> hidden{false};
    int skipAfterUnicode = 1;  // \ucN: fallback characters after each \uN
    int pendingSkip = 0;
    const qsizetype n = rtf.size();
    qsizetype i = 0;
    // All decoded characters pass through here, so that fallback characters are counted off before
    // visibility is considered, in hidden groups too.
    const auto put = [&](QChar c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!hidden.last())
            text += c;
    };
    while (i < n) {
        const char c = rtf[i];
        if (c == '{') {
            // A group starts with the visibility of the one around it, so the groups nested in a
            // font table stay hidden as well.
            hidden.append(hidden.last());
            pendingSkip = 0;
            ++i;
        } else if (c == '}') {
            // The bottom entry stays even when there are more closing than opening braces, since
            // hidden.last() needs an entry.
            if (hidden.size() > 1)
                hidden.removeLast();
            pendingSkip = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            // Raw line breaks only wrap the RTF source; the breaks of the text come from control
            // words such as \par.
            ++i;
        } else if (c != '\\') {
            put(QChar::fromLatin1(c));
            ++i;
        } else if (i + 1 >= n) {
            break;
        } else if (const char next = rtf[i + 1]; next == '\\' || next == '{' || next == '}') {
            put(QChar::fromLatin1(next));
            i += 2;
        } else if (next == '\'' && i + 3 < n && isHex(rtf[i + 2]) && isHex(rtf[i + 3])) {
            put(QChar::fromLatin1(char(rtf.mid(i + 2, 2).toInt(nullptr, 16))));
            i += 4;
        } else if (next == '*') {
            // Hides the rest of the current group; its closing brace brings back the outer state.
            hidden.last() = true;
            i += 2;
        } else if (std::isalpha(static_cast<unsigned char>(next))) {
            qsizetype end = i + 1;
            while (end < n && std::isalpha(static_cast<unsigned char>(rtf[end])))
                ++end;
            const QByteArray word = rtf.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            if (numberEnd < n && rtf[numberEnd] == '-')
                ++numberEnd;
            while (numberEnd < n && std::isdigit(static_cast<unsigned char>(rtf[numberEnd])))
                ++numberEnd;
            const QByteArray number = rtf.mid(end, numberEnd - end);
            i = numberEnd;
            if (i < n && rtf[i] == ' ')
                ++i;  // the delimiter belongs to the control word
            // The mark applies to the innermost open group, so text after that group's closing
            // brace shows again.
            if (HiddenDestinations.contains(word)) {
                hidden.last() = true;
            } else if (word == "uc") {
                skipAfterUnicode = number.toInt();
            } else if (word == "u" && !number.isEmpty()) {
                const int code = number.toInt();
                put(QChar(char16_t(code < 0 ? code + 65536 : code)));
                pendingSkip = skipAfterUnicode;
            } else if (word == "par" || word == "line" || word == "row" || word == "sect") {
                put(u'\n');
            } else if (word == "tab" || word == "cell") {
                put(u'\t');
            }
        } else {
            i += 2;  // another control symbol, such as \~
        }
    }
    return text;
}

QStringList htmlWords(const QString& html)
{
    QString text;
    QString skippedElement;
    for (const HtmlToken& token : tokenizeHtml(html)) {
        // While one element is skipped, another inside it does not take its place: </title> within
        // a head does not end the skipping, only </head> does.
        if (token.kind == HtmlToken::Kind::StartTag && skippedElement.isEmpty()
            && TextlessElements.contains(token.name)) {
            skippedElement = token.name;
        } else if (token.kind == HtmlToken::Kind::EndTag && token.name == skippedElement) {
            skippedElement.clear();
        } else if (token.kind == HtmlToken::Kind::StartTag
                   && token.name == QStringLiteral("body")) {
            skippedElement.clear();  // a head left open ends where the body starts
        } else if (token.kind == HtmlToken::Kind::Text && skippedElement.isEmpty()) {
            text += decodedText(QStringView(html).sliced(token.begin, token.end - token.begin));
            // Keeps the texts on both sides of a tag from running together into one word.
            text += u' ';
        }
    }
    QStringList words;
    QString word;
    // The added space ends the last word, which would otherwise never reach the list.
    for (const QChar c : text + u' ') {
        if (c.isLetterOrNumber()) {
            word += c;
            continue;
        }
        // Single characters are left out because they would be found in almost any text.
        if (word.size() >= 2 && !words.contains(word))
            words.append(word);
        word.clear();
    }
    return words;
}

bool showsAnyOf(const QByteArray& rtf, const QStringList& words)
{
    if (words.isEmpty())
        return true;
    const QString text = rtfDocumentText(rtf);
    for (const QString& word : words) {
        // Matches inside longer words too, so a word that a tag cut in two in the HTML is still
        // found by either part.
        if (text.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}
