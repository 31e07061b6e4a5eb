// Transliterates fuzzed UTF-16 text: the input's bytes taken two at a time, little-endian,
// so that lone surrogates and every other code unit come up too.

#include "fuzzcheck.h"
#include "translit.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// The characters that are replaced; everything else is copied.
const QString& replacedCharacters()
{
    static const QString characters =
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщьыъэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЫЪЭЮЯ ");
    return characters;
}

bool isLatinLetterOrUnderscore(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Every character outside the table stands in the result in the input's order, and what
// stands between them is Latin letters and underscores only.
bool keepsOthersInOrder(const QString& text, const QString& result)
{
    qsizetype at = 0;
    for (const QChar c : text) {
        if (replacedCharacters().contains(c))
            continue;
        while (at < result.size() && result[at] != c) {
            if (!isLatinLetterOrUnderscore(result[at]))
                return false;
            ++at;
        }
        if (at == result.size())
            return false;
        ++at;
    }
    for (; at < result.size(); ++at) {
        if (!isLatinLetterOrUnderscore(result[at]))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    text.reserve(qsizetype(size / 2));
    for (size_t i = 0; i + 1 < size; i += 2)
        text.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));

    const QString result = Translit(text);
    for (const QChar c : result)
        fuzzCheck(!replacedCharacters().contains(c), "no Russian letter or space is left");
    fuzzCheck(keepsOthersInOrder(text, result), "every other character is kept, in order");
    fuzzCheck(Translit(result) == result, "the result transliterates to itself");
    return 0;
}
