#include "phonenumber.h"

#include <algorithm>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters that only lay a number out: the mask puts spaces itself. A no-break space
// counts as a space, since spreadsheets put it into formatted numbers.
bool isLayout(QChar c)
{
    return c.isSpace() || c == u'-' || c == u'(' || c == u')';
}

}  // namespace

QString blankMobile()
{
    return QStringLiteral("+7") + QString(14, u' ');
}

std::optional<QString> normalizeMobile(QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    const bool plus = trimmed.startsWith(u'+');
    QString digits;
    for (const QChar c : plus ? trimmed.sliced(1) : trimmed) {
        if (isAsciiDigit(c))
            digits += c;
        else if (!isLayout(c))
            return std::nullopt;
    }

    if (digits.size() == 11 && (digits[0] == u'7' || (digits[0] == u'8' && !plus)))
        digits.remove(0, 1);
    else if (digits.size() != 10 || plus)
        return std::nullopt;

    return QStringLiteral("+7 %1 %2 %3 %4")
        .arg(digits.sliced(0, 3), digits.sliced(3, 3), digits.sliced(6, 2), digits.sliced(8, 2));
}

std::optional<QString> normalizeExtension(QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    if (trimmed.size() != 3 || !std::all_of(trimmed.begin(), trimmed.end(), isAsciiDigit))
        return std::nullopt;
    return trimmed.toString();
}
