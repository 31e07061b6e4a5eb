#include "rtfpictures.h"

#include <cctype>

namespace {

bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The index just past the control word or symbol that starts at `at` (a backslash).
// \binN is followed by N bytes of raw data, which may hold braces; they are passed too.
qsizetype skipControl(const QByteArray& rtf, qsizetype at)
{
    const qsizetype n = rtf.size();
    qsizetype i = at + 1;
    if (i >= n)
        return n;
    if (!isLetter(rtf[i]))
        return i + 1;  // a control symbol: \\, \{, \}, \*, \'
    const qsizetype wordStart = i;
    while (i < n && isLetter(rtf[i]))
        ++i;
    const QByteArray word = rtf.mid(wordStart, i - wordStart);
    const qsizetype numberStart = i;
    if (i < n && rtf[i] == '-')
        ++i;
    while (i < n && isDigit(rtf[i]))
        ++i;
    const qint64 number = rtf.mid(numberStart, i - numberStart).toLongLong();
    if (i < n && rtf[i] == ' ')
        ++i;  // the delimiter belongs to the control word
    if (word == "bin" && number > 0)
        i = qMin(n, i + number);
    return i;
}

// The index just past the "}" that closes the group opened at `at`; -1 when none does.
qsizetype groupEnd(const QByteArray& rtf, qsizetype at)
{
    int depth = 0;
    qsizetype i = at;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '\\') {
            i = skipControl(rtf, i);
            continue;
        }
        ++i;
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

bool opensFallback(const QByteArray& rtf, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < rtf.size() && (rtf[i] == '\r' || rtf[i] == '\n'))
        ++i;
    for (const QByteArrayView start :
         {QByteArrayView("\\nonshppict"), QByteArrayView("\\*\\nonshppict")}) {
        const qsizetype after = i + start.size();
        if (QByteArrayView(rtf).sliced(i).startsWith(start)
            && (after >= rtf.size() || !isLetter(rtf[after])))
            return true;
    }
    return false;
}

}  // namespace

QByteArray withoutPictureFallbacks(const QByteArray& rtf)
{
    QByteArray slim;
    qsizetype copied = 0;
    qsizetype i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '\\') {
            i = skipControl(rtf, i);
            continue;
        }
        if (c == '{' && opensFallback(rtf, i)) {
            const qsizetype end = groupEnd(rtf, i);
            if (end < 0)
                break;
            slim.append(QByteArrayView(rtf).sliced(copied, i - copied));
            copied = i = end;
            continue;
        }
        ++i;
    }
    if (copied == 0)
        return rtf;
    slim.append(QByteArrayView(rtf).sliced(copied));
    return slim;
}
