/*
 * Parses a Thunderbird preferences file into a list of settings, each with the byte range of its
 * statement, and edits the file by replacing or inserting statements in the original bytes. Reader
 * walks the bytes and throws SyntaxError at the first thing it does not accept; parse() turns that
 * into a ReportableError with path and line. Lookups go through the parsed list. Since the list
 * holds offsets into the bytes, set() parses again after each change.
 */
#include "mozillaprefs.h"

#include "readfile.h"
#include "reportableerror.h"

#include <QCoreApplication>

#include <limits>

namespace {

// The texts of this file, translated in the context "MozillaPrefs".
class MozillaPrefsTexts
{
    Q_DECLARE_TR_FUNCTIONS(MozillaPrefs)
};

// Where the reading stopped, and why.
struct SyntaxError
{
    // Counted from 1. For a quoted text or block comment that does not end, this is the line where
    // it opens, not the last line of the file.
    int line;
    QString reason;
};

// Walks the bytes as Thunderbird's own parser does, counting lines as it goes: "\n",
// "\r" and "\r\n" each end one.
class Reader
{
public:
    // Keeps only a reference: the bytes must outlive the reader and stay unchanged while it walks
    // them.
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    bool atEnd() const { return m_pos >= m_bytes.size(); }
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }

    // Spaces, line ends and comments.
    void skipBlank()
    {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
                ++m_pos;
            } else if (c == '\n' || c == '\r') {
                lineEnd();
            } else if (c == '#') {
                skipLine();
            } else if (c == '/') {
                // Remembered here because a block comment may run over many lines before its
                // missing end is noticed.
                const int line = m_line;
                ++m_pos;
                if (peek() == '/') {
                    skipLine();
                } else if (peek() == '*') {
                    ++m_pos;
                    skipBlockComment(line);
                } else {
                    throw SyntaxError{line,
                                      MozillaPrefsTexts::tr("a \"/\" that starts no comment")};
                }
            } else {
                return;
            }
        }
    }

    // Takes letters and underscores only and may return an empty word without moving; callers
    // compare the result with the words they accept, so an empty one is refused there.
    QByteArray word()
    {
        const qsizetype begin = m_pos;
        while (!atEnd() && isWordCharacter(peek()))
            ++m_pos;
        return m_bytes.mid(begin, m_pos - begin);
    }

    void expect(char c, const QString& missing)
    {
        if (atEnd() || peek() != c)
            throw SyntaxError{m_line, missing};
        ++m_pos;
    }

    bool startsString() const { return !atEnd() && (peek() == '"' || peek() == '\''); }

    // Must be called on the opening quote. Only the same kind of quote ends the text, so "it's"
    // needs no escape. The value is gathered as bytes and decoded from UTF-8 once at the end, so a
    // character may be spread over several escapes: \xC3\xA9 becomes "é".
    QString string()
    {
        const char quote = peek();
        const int firstLine = m_line;
        ++m_pos;
        QByteArray value;
        while (true) {
            if (atEnd())
                throw SyntaxError{firstLine,
                                  MozillaPrefsTexts::tr("a quoted text that does not end")};
            const char c = peek();
            if (c == quote) {
                ++m_pos;
                break;
            }
            if (c == '\\') {
                ++m_pos;
                escape(value);
            } else if (c == '\n' || c == '\r') {
                // A line break may stand in a value as it is.
                const qsizetype begin = m_pos;
                // lineEnd() keeps the line count right and steps over "\r\n" as one; the bytes
                // passed are then copied unchanged into the value.
                lineEnd();
                value += m_bytes.mid(begin, m_pos - begin);
            } else if (c == '\0') {
                throw SyntaxError{m_line, MozillaPrefsTexts::tr("a NUL character")};
            } else {
                value += c;
                ++m_pos;
            }
        }
        return QString::fromUtf8(value);
    }

    // The first character decides the type: a quote, a sign or digit, or else a word. The position
    // must be past any blanks, which parse() sees to.
    QVariant value()
    {
        if (startsString())
            return string();
        const int line = m_line;
        if (peek() == '+' || peek() == '-') {
            const bool negative = peek() == '-';
            ++m_pos;
            // Blanks and even comments may stand between the sign and its digits; an error in the
            // number is still reported at the sign's line.
            skipBlank();
            return number(negative, line);
        }
        if (peek() >= '0' && peek() <= '9')
            return number(false, line);
        const QByteArray word = this->word();
        if (word == "true")
            return true;
        if (word == "false")
            return false;
        throw SyntaxError{
            line, MozillaPrefsTexts::tr("no value (a quoted text, true, false or a number)")};
    }

private:
    static bool isWordCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    }

    // Gives NUL at the end of the bytes, so callers can compare without checking atEnd() first.
    // string() must tell the two apart, and therefore checks atEnd() before it treats a NUL as an
    // error.
    char peek() const { return atEnd() ? '\0' : m_bytes[m_pos]; }

    // Must be called on a "\r" or "\n"; any other character would be skipped and counted as a
    // line.
    void lineEnd()
    {
        if (peek() == '\r') {
            ++m_pos;
            if (peek() == '\n')
                ++m_pos;
        } else {
            ++m_pos;
        }
        ++m_line;
    }

    // Stops before the line end, which skipBlank() then consumes and counts.
    void skipLine()
    {
        while (!atEnd() && peek() != '\n' && peek() != '\r')
            ++m_pos;
    }

    void skipBlockComment(int firstLine)
    {
        while (!atEnd()) {
            if (peek() == '*' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '/') {
                m_pos += 2;
                return;
            }
            if (peek() == '\n' || peek() == '\r')
                lineEnd();
            else
                ++m_pos;
        }
        throw SyntaxError{firstLine, MozillaPrefsTexts::tr("a comment that does not end")};
    }

    // Reads exactly count digits, or gives nothing at the first character that is no hex digit,
    // the end of the bytes included. For "4F" the value goes 4, then 4 * 16 + 15 = 79. With at
    // most four digits it cannot overflow.
    std::optional<uint> hexDigits(int count)
    {
        uint value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = peek();
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return std::nullopt;
            value = value * 16 + uint(digit);
            ++m_pos;
        }
        return value;
    }

    // Called with the backslash already consumed; appends the bytes that the escape stands for.
    void escape(QByteArray& value)
    {
        const QString unknown =
            MozillaPrefsTexts::tr("an escape with \"\\\" Thunderbird does not know");
        const char c = peek();
        ++m_pos;
        switch (c) {
        case '"':
        case '\'':
        case '\\': value += c; return;
        case 'n': value += '\n'; return;
        case 'r': value += '\r'; return;
        case 'x': {
            const std::optional<uint> byte = hexDigits(2);
            // A zero is refused in escapes just as a bare NUL is in string().
            if (!byte || *byte == 0)
                throw SyntaxError{m_line, unknown};
            value += char(*byte);
            return;
        }
        case 'u': {
            const std::optional<uint> unit = hexDigits(4);
            // A low surrogate cannot come first; it is valid only as the second half of a pair.
            if (!unit || *unit == 0 || QChar::isLowSurrogate(*unit))
                throw SyntaxError{m_line, unknown};
            char16_t units[2] = {char16_t(*unit), 0};
            qsizetype length = 1;
            if (QChar::isHighSurrogate(*unit)) {
                // Only a low surrogate written right after it completes the character.
                if (peek() != '\\' || m_pos + 1 >= m_bytes.size() || m_bytes[m_pos + 1] != 'u')
                    throw SyntaxError{m_line, unknown};
                m_pos += 2;
                const std::optional<uint> low = hexDigits(4);
                if (!low || !QChar::isLowSurrogate(*low))
                    throw SyntaxError{m_line, unknown};
                units[1] = char16_t(*low);
                length = 2;
            }
            value += QStringView(units, length).toUtf8();
            return;
        }
        default: throw SyntaxError{m_line, unknown};
        }
    }

    // Reads the digits after any sign, which value() has consumed, and accepts -2147483648 to
    // 2147483647.
    QVariant number(bool negative, int line)
    {
        qint64 value = 0;
        bool digits = false;
        while (peek() >= '0' && peek() <= '9') {
            digits = true;
            value = value * 10 + (peek() - '0');
            ++m_pos;
            // Checked after each digit, so the 64-bit value never overflows however long the
            // number is. 2147483648 itself must pass here, because it is valid after a minus sign;
            // without one it is refused below.
            if (value > qint64(1) << 31)
                throw SyntaxError{line,
                                  MozillaPrefsTexts::tr("a number too large for Thunderbird")};
        }
        // Refuses a sign without digits, and a number that runs into a word, such as 12a.
        if (!digits || isWordCharacter(peek()))
            throw SyntaxError{
                line, MozillaPrefsTexts::tr("no value (a quoted text, true, false or a number)")};
        if (negative)
            value = -value;
        if (value > std::numeric_limits<int>::max())
            throw SyntaxError{line, MozillaPrefsTexts::tr("a number too large for Thunderbird")};
        return int(value);
    }

    // Position and line move together: whatever steps over a line end has to go through lineEnd(),
    // or the line named in an error would be wrong.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// Works through the text one byte at a time, so a backslash added here is not escaped again:
// C:\a"b becomes "C:\\a\"b". Bytes of multi-byte UTF-8 characters never equal the escaped ones and
// pass unchanged. string() reads the result back.
QByteArray quoted(const QString& text)
{
    // As Thunderbird writes its strings: only what would end or break the literal is escaped.
    QByteArray result("\"");
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        default: result += c;
        }
    }
    return result + '"';
}

}  // namespace

MozillaPrefs::MozillaPrefs(const QByteArray& bytes, const QString& path)
    : m_path(path)
    , m_bytes(bytes)
{
    // Throws out of the constructor, so no object ever exists for a file that was refused.
    parse();
}

// Accepts blanks and comments between all parts of a statement, but nothing other than whole
// statements up to the end of the bytes.
void MozillaPrefs::parse()
{
    // Needed because set() calls this again; the old entries hold offsets that no longer fit.
    m_settings.clear();
    Reader reader(m_bytes);
    try {
        while (true) {
            reader.skipBlank();
            if (reader.atEnd())
                break;
            // Taken after the blanks, so comments and spaces before a statement lie outside its
            // range and survive a rewrite.
            const qsizetype begin = reader.position();
            const int line = reader.line();
            if (reader.word() != "user_pref")
                throw SyntaxError{line,
                                  MozillaPrefsTexts::tr("something other than user_pref(...);")};
            reader.skipBlank();
            reader.expect('(', MozillaPrefsTexts::tr("no \"(\" after user_pref"));
            reader.skipBlank();
            if (!reader.startsString())
                throw SyntaxError{reader.line(),
                                  MozillaPrefsTexts::tr("no setting name in quotes after \"(\"")};
            const QString name = reader.string();
            reader.skipBlank();
            reader.expect(',', MozillaPrefsTexts::tr("no \",\" after the setting name"));
            reader.skipBlank();
            const QVariant value = reader.value();
            reader.skipBlank();
            reader.expect(')', MozillaPrefsTexts::tr("no \")\" after the value"));
            reader.skipBlank();
            reader.expect(';', MozillaPrefsTexts::tr("no \";\" after \")\""));
            // Here the position is just after the ";", which makes the range half-open: its length
            // is end - begin.
            m_settings.append(Setting{name, value, begin, reader.position()});
        }
    } catch (const SyntaxError& error) {
        throw ReportableError(
            MozillaPrefsTexts::tr("The Thunderbird settings file \"%1\" holds at line %2 what "
                                  "Thunderbird does not write there (%3); it was left as it was.")
                .arg(shownPath(m_path))
                .arg(error.line)
                .arg(error.reason));
    }
}

std::optional<QVariant> MozillaPrefs::value(const QString& name) const
{
    // Searched from the end, because the last statement for a name is the one that counts.
    for (qsizetype i = m_settings.size() - 1; i >= 0; --i) {
        if (m_settings[i].name == name)
            return m_settings[i].value;
    }
    return std::nullopt;
}

QString MozillaPrefs::string(const QString& name) const
{
    const std::optional<QVariant> found = value(name);
    // The type is checked first, since a QVariant holding the number 5 would otherwise convert to
    // "5".
    return found && found->typeId() == QMetaType::QString ? found->toString() : QString();
}

QStringList MozillaPrefs::names() const
{
    QStringList names;
    for (const Setting& setting : m_settings) {
        if (!names.contains(setting.name))
            names << setting.name;
    }
    return names;
}

// Anything that is neither bool nor int is written as a quoted string. A name mail.x with the
// value true gives user_pref("mail.x", true); without a line end, which set() adds where needed.
QByteArray MozillaPrefs::statement(const QString& name, const QVariant& value)
{
    QByteArray text;
    if (value.typeId() == QMetaType::Bool)
        text = value.toBool() ? "true" : "false";
    else if (value.typeId() == QMetaType::Int)
        text = QByteArray::number(value.toInt());
    else
        text = quoted(value.toString());
    return "user_pref(" + quoted(name) + ", " + text + ");";
}

void MozillaPrefs::set(const QString& name, const QVariant& value, const QString& nearPrefix)
{
    const QByteArray text = statement(name, value);
    bool rewritten = false;
    // Goes backwards because a replacement may change the length. With statements at 0-20 and
    // 21-45, rewriting the second leaves 0-20 valid, whereas rewriting the first would shift the
    // second. Duplicates are all rewritten, so each holds the new value.
    for (qsizetype i = m_settings.size() - 1; i >= 0; --i) {
        const Setting& setting = m_settings[i];
        if (setting.name == name) {
            m_bytes.replace(setting.begin, setting.end - setting.begin, text);
            rewritten = true;
        }
    }
    if (!rewritten) {
        // A single "\r\n" anywhere makes the new line use that ending; otherwise, and in an empty
        // file, it is "\n".
        const QByteArray lineEnd = m_bytes.contains("\r\n") ? "\r\n" : "\n";
        qsizetype near = -1;
        for (const Setting& setting : std::as_const(m_settings)) {
            // No break here: the last match wins, so the new setting lands after the whole group.
            if (setting.name.startsWith(nearPrefix))
                near = setting.end;
        }
        if (near >= 0) {
            // Right after that statement, which is outside any comment for certain.
            m_bytes.insert(near, lineEnd + text);
        } else {
            // Without a line end, a last line that is a "//" or "#" comment would swallow the new
            // statement.
            if (!m_bytes.isEmpty() && !m_bytes.endsWith('\n') && !m_bytes.endsWith('\r'))
                m_bytes += lineEnd;
            m_bytes += text + lineEnd;
        }
    }
    // Brings the offsets and values in line with the changed bytes, so that the next lookup or
    // set() works on the new state.
    parse();
}
