#include "translit.h"

#include <array>

namespace {

// Aligned by position: the i-th character of the source turns into the i-th target.
// After щ the signs stand as soft sign, yeru, hard sign.
const QString TranslitSource =
    QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщьыъэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ ");

// One row per half of the alphabet.
// clang-format off
constexpr std::array<const char16_t*, 67> TranslitTarget = {
    u"a",  u"b",  u"v",  u"g",  u"d",  u"e",  u"yo", u"zh", u"z",  u"i",    u"y", u"k",
    u"l",  u"m",  u"n",  u"o",  u"p",  u"r",  u"s",  u"t",  u"u",  u"f",    u"kh",
    u"ts", u"ch", u"sh", u"shch", u"", u"y",  u"",   u"e",  u"yu", u"ya",
    u"A",  u"B",  u"V",  u"G",  u"D",  u"E",  u"Yo", u"Zh", u"Z",  u"I",    u"Y", u"K",
    u"L",  u"M",  u"N",  u"O",  u"P",  u"R",  u"S",  u"T",  u"U",  u"F",    u"Kh",
    u"Ts", u"Ch", u"Sh", u"Shch", u"", u"Y",  u"",   u"E",  u"Yu", u"Ya",
    u"_",
};
// clang-format on

}  // namespace

QString Translit(const QString& text)
{
    Q_ASSERT(TranslitSource.size() == qsizetype(TranslitTarget.size()));
    QString result;
    result.reserve(text.size() * 2);
    for (const QChar c : text) {
        const qsizetype i = TranslitSource.indexOf(c);
        if (i >= 0)
            result += QString::fromUtf16(TranslitTarget[i]);
        else
            result += c;
    }
    return result;
}
