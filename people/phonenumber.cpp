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

// The digits of a number as typed, and whether a "+" led them; none for other characters.
struct TypedNumber
{
    bool plus = false;
    QString digits;
};

std::optional<TypedNumber> readNumber(QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    TypedNumber number;
    number.plus = trimmed.startsWith(u'+');
    for (const QChar c : number.plus ? trimmed.sliced(1) : trimmed) {
        if (isAsciiDigit(c))
            number.digits += c;
        else if (!isLayout(c))
            return std::nullopt;
    }
    return number;
}

}  // namespace

QString blankMobile()
{
    return QStringLiteral("+7") + QString(14, u' ');
}

std::optional<QString> normalizeMobile(QStringView typed)
{
    const std::optional<TypedNumber> number = readNumber(typed);
    if (!number)
        return std::nullopt;
    QString digits = number->digits;
    const bool plus = number->plus;

    // "+8 912 ...": the trunk prefix 8 with a "+" before it, as people write it. No country
    // code starts with 89, and Russia's mobile numbers start with 9, so nothing else is meant.
    const bool trunkPrefixWithPlus = plus && digits.startsWith(QStringLiteral("89"));
    if (digits.size() == 11
        && (digits[0] == u'7' || (digits[0] == u'8' && (!plus || trunkPrefixWithPlus))))
        digits.remove(0, 1);
    else if (digits.size() != 10 || plus)
        return std::nullopt;

    return QStringLiteral("+7 %1 %2 %3 %4")
        .arg(digits.sliced(0, 3), digits.sliced(3, 3), digits.sliced(6, 2), digits.sliced(8, 2));
}

bool hasForeignCountryCode(QStringView typed)
{
    const std::optional<TypedNumber> number = readNumber(typed);
    return number && number->plus && !number->digits.isEmpty() && number->digits[0] != u'7'
           && !normalizeMobile(typed);
}

std::optional<QString> normalizeExtension(QStringView typed)
{
    const QStringView trimmed = typed.trimmed();
    if (trimmed.size() != 3 || !std::all_of(trimmed.begin(), trimmed.end(), isAsciiDigit))
        return std::nullopt;
    return trimmed.toString();
}
