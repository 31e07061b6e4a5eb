#include "canonicalrtf.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace {

// Control words that name an entry of the font table, and of the colour table.
const QSet<QString> FontWords{QStringLiteral("f"),         QStringLiteral("af"),
                              QStringLiteral("deff"),      QStringLiteral("stshfdbch"),
                              QStringLiteral("stshfloch"), QStringLiteral("stshfhich"),
                              QStringLiteral("stshfbi")};
const QSet<QString> ColourWords{
    QStringLiteral("cf"),      QStringLiteral("cb"),      QStringLiteral("highlight"),
    QStringLiteral("chcbpat"), QStringLiteral("chcfpat"), QStringLiteral("cbpat"),
    QStringLiteral("cfpat"),   QStringLiteral("brdrcf"),  QStringLiteral("clcbpat"),
    QStringLiteral("clcfpat"), QStringLiteral("ulc")};

// The index just past the group that opens at start; -1 when it does not close.
qsizetype groupEnd(const QString& text, qsizetype start)
{
    int depth = 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;  // an escaped brace or backslash
        } else if (text[i] == u'{') {
            ++depth;
        } else if (text[i] == u'}' && --depth == 0) {
            return i + 1;
        }
    }
    return -1;
}

// Sorts entries (old number, text without the number) and tells each old number its new one.
QHash<int, int> renumber(QList<std::pair<int, QString>>& entries, int first)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    QHash<int, int> numbers;
    for (qsizetype i = 0; i < entries.size(); ++i)
        numbers.insert(entries[i].first, int(i) + first);
    return numbers;
}

}  // namespace

QByteArray canonicalRtf(const QByteArray& rtf)
{
    QString text = QString::fromLatin1(rtf);

    const QString fontTable = QStringLiteral("{\\fonttbl");
    const qsizetype fontsStart = text.indexOf(fontTable);
    const qsizetype fontsEnd = fontsStart < 0 ? -1 : groupEnd(text, fontsStart);
    if (fontsEnd < 0)
        return rtf;
    QList<std::pair<int, QString>> fonts;
    static const QRegularExpression fontNumber(QStringLiteral("^\\{\\\\f(\\d+)"));
    for (qsizetype i = fontsStart + fontTable.size(); i < fontsEnd - 1;) {
        if (text[i] != u'{') {
            ++i;
            continue;
        }
        const qsizetype end = groupEnd(text, i);
        const QString entry = text.mid(i, end - i);
        const QRegularExpressionMatch match = fontNumber.match(entry);
        if (!match.hasMatch())
            return rtf;
        fonts.append({match.captured(1).toInt(), entry.mid(match.capturedEnd())});
        i = end;
    }
    const QHash<int, int> fontNumbers = renumber(fonts, 0);
    QString fontsText = fontTable;
    for (qsizetype i = 0; i < fonts.size(); ++i)
        fontsText += QStringLiteral("{\\f%1").arg(i) + fonts[i].second;
    fontsText += u'}';
    text.replace(fontsStart, fontsEnd - fontsStart, QStringLiteral("\x01"));

    static const QRegularExpression colourTable(QStringLiteral("\\{\\\\colortbl;([^}]*)\\}"));
    const QRegularExpressionMatch colourMatch = colourTable.match(text);
    QHash<int, int> colourNumbers;
    QString coloursText;
    if (colourMatch.hasMatch()) {
        QStringList values = colourMatch.captured(1).split(u';');
        values.removeLast();  // after the last ";"
        QList<std::pair<int, QString>> colours;
        for (qsizetype i = 0; i < values.size(); ++i)
            colours.append({int(i) + 1, values[i]});  // 0 is the automatic colour
        colourNumbers = renumber(colours, 1);
        coloursText = QStringLiteral("{\\colortbl;");
        for (const auto& colour : colours)
            coloursText += colour.second + u';';
        coloursText += u'}';
        text.replace(colourMatch.capturedStart(), colourMatch.capturedLength(),
                     QStringLiteral("\x02"));
    }

    static const QRegularExpression controlWord(QStringLiteral("\\\\([a-z]+)(\\d+)"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : controlWord.globalMatch(text)) {
        const QString word = match.captured(1);
        int number = match.captured(2).toInt();
        if (FontWords.contains(word))
            number = fontNumbers.value(number, number);
        else if (ColourWords.contains(word))
            number = colourNumbers.value(number, number);
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += u'\\' + word + QString::number(number);
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    result.replace(QStringLiteral("\x01"), fontsText);
    result.replace(QStringLiteral("\x02"), coloursText);
    return result.toLatin1();
}
