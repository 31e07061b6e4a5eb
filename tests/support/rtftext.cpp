/*
 * Walks the RTF once from left to right, adding decoded characters to the text and stepping over
 * markup. Each branch moves the index past what it has consumed, or ends the loop at a lone
 * backslash. Plain and \'hh bytes are read as Latin-1, whatever code page the file declares.
 */
#include "rtftext.h"

#include <QChar>
#include <cctype>

namespace {

bool isHex(char c)
{
    // The cast matters: a negative char would be undefined behaviour here.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

QString rtfText(const QByteArray& rtf)
{
    QString text;
    qsizetype i = 0;
    const qsizetype n = rtf.size();
    while (i < n) {
        const char c = rtf[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            text += QChar::fromLatin1(c);
            ++i;
            continue;
        }
        // A control sequence.
        if (i + 1 >= n)
            break;
        const char next = rtf[i + 1];
        if (next == '\\' || next == '{' || next == '}') {
            text += QChar::fromLatin1(next);
            i += 2;
        } else if (next == '\'' && i + 3 < n && isHex(rtf[i + 2]) && isHex(rtf[i + 3])) {
            // For example \'e9 gives 0xE9, the letter U+00E9.
            text += QChar::fromLatin1(char(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 4;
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
            if (word == "u" && !number.isEmpty()) {
                const int code = number.toInt();
                // RTF writes the UTF-16 unit as a signed 16-bit number: 1055 is U+041F as it
                // stands, while -3999 becomes 61537, U+F061.
                text += QChar(char16_t(code < 0 ? code + 65536 : code));
                // Skip the fallback for readers without Unicode: one \'hh or one character.
                if (i + 3 < n && rtf[i] == '\\' && rtf[i + 1] == '\'')
                    i += 4;
                else if (i < n && rtf[i] != '\\' && rtf[i] != '{' && rtf[i] != '}')
                    ++i;
            }
        } else {
            i += 2;  // a control symbol such as \~ or \*
        }
    }
    return text;
}
