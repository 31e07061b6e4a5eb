// Fills a fuzzed template. The input is the template's text and then the values, all UTF-8,
// separated by NUL bytes: full name, position, e-mail, internal number, mobile, extra mobile;
// a further NUL after the extra mobile ticks the extra number on.

#include "filltemplate.h"
#include "fuzzcheck.h"
#include "textbuffer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype ValueCount = 6;

// Private-use characters no template holds: a value made of one of them can be found again
// in the filled text, which shows which occurrence its pass replaced.
constexpr std::array<char16_t, 5> Markers = {u'\uE000', u'\uE001', u'\uE002', u'\uE003', u'\uE004'};

// The pattern each pass looks for, when the internal number is not "000".
const std::array<QString, 5>& passPatterns()
{
    static const std::array<QString, 5> patterns = {
        QStringLiteral("%username%"),  QStringLiteral("%position%"),     QStringLiteral("%email%"),
        QStringLiteral("%phone_int%"), QStringLiteral("%phone_mobile%"),
    };
    return patterns;
}

QString normalised(const QString& text)
{
    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(text);
    return buffer.GetText();
}

// Values free of '%' neither add a '%' nor take one away, so every pass that replaced
// something took exactly the two of its placeholder.
void checkPercentSigns(const QString& before, const QString& after, const QStringList& values)
{
    for (const QString& value : values) {
        if (value.contains(u'%'))
            return;
    }
    const qsizetype removed = before.count(u'%') - after.count(u'%');
    fuzzCheck(removed >= 0 && removed % 2 == 0 && removed <= 2 * 5,
              "with values free of '%', filling removes two '%' per pass at most five times");
}

// Fills with the markers as values and undoes the passes from the last to the first: each
// marker must stand where the first occurrence of its pattern stood, a pass that left no
// marker must have found no pattern, and undoing all of them must give the template back.
void checkFirstOccurrences(const QString& templateText)
{
    QString clean = templateText;
    for (const char16_t marker : Markers)
        clean.remove(QChar(marker));
    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(clean);
    const QString before = buffer.GetText();

    FillTemplate(buffer, QChar(Markers[0]), QChar(Markers[1]), QChar(Markers[2]), QChar(Markers[3]),
                 QChar(Markers[4]), QString(), false);
    QString text = buffer.GetText();

    for (qsizetype pass = qsizetype(Markers.size()) - 1; pass >= 0; --pass) {
        const QChar marker(Markers[size_t(pass)]);
        const QString& pattern = passPatterns()[size_t(pass)];
        fuzzCheck(text.count(marker) <= 1, "a pass replaces one occurrence at most");
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text.replace(at, 1, pattern);
        fuzzCheck(text.indexOf(pattern) == at,
                  "a pass replaces the first occurrence, or none when there is none");
    }
    fuzzCheck(text == before, "filling changes nothing but the replaced occurrences");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QString templateText = QString::fromUtf8(parts.first());
    QStringList values;
    for (qsizetype i = 1; i <= ValueCount; ++i)
        values.append(i < parts.size() ? QString::fromUtf8(parts[i]) : QString());
    const bool extraMobileOn = parts.size() > ValueCount + 1;

    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(templateText);
    const QString before = buffer.GetText();
    FillTemplate(buffer, values[0], values[1], values[2], values[3], values[4], values[5],
                 extraMobileOn);
    const QString after = buffer.GetText();
    fuzzCheck(after == normalised(after), "the filled text keeps CR LF line ends");
    checkPercentSigns(before, after, values);

    checkFirstOccurrences(templateText);
    return 0;
}
