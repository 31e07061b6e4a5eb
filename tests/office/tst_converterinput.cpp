/*
 * Checks text handling around the conversion of HTML to RTF by LibreOffice: splitting HTML into
 * tokens, building the cleaned copy to convert, decoding a file's bytes, dropping spare pictures
 * from RTF and choosing words from program output. Each case hands a string or bytes to one
 * function and compares the whole result, so no case opens a file or starts a program. Most tests
 * take their rows from a table, and those for the cleaned copy go through one helper that checks
 * and strips the UTF-8 mark. Only the decoding cases depend on shared state, the code page set
 * while they run.
 */
#include "codepage.h"
#include "converterinput.h"
#include "htmltokens.h"
#include "libreofficewords.h"
#include "rtfpictures.h"
#include "testsupport.h"

#include <QStringDecoder>
#include <QTest>

namespace {

// Base spells the same address out again, so a change here has to be made there too.
const QString Folder = QStringLiteral("file:///home/u/Signatures/");
// The copy is written in UTF-8, so this must be its only charset declaration. Expected texts put
// it first and Base straight after it.
const QString Declaration =
    QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
const QString Base = QStringLiteral("<base href=\"file:///home/u/Signatures/\">");

// The copy's text, after its UTF-8 mark.
QString inputText(const QString& html, ConverterInputLevel level = ConverterInputLevel::Tidy)
{
    const QByteArray bytes = converterInput(html, Folder, level);
    // Without the mark the helper returns words that match no expected text. The case then fails
    // with a readable reason, and sliced(3) is not reached with fewer than three bytes.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("(no UTF-8 mark)");
    return QString::fromUtf8(bytes.sliced(3));
}

}  // namespace

class TestConverterInput : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its rows by name: tokens_data() fills the table, then tokens()
    // runs once for each row. Rename both together.
    void tokens_data();
    void tokens();
    void tidyCopy_data();
    void tidyCopy();
    void tablelessCopyKeepsEveryText();
    void remoteReferencesAreInert_data();
    void remoteReferencesAreInert();
    void fileTextFollowsTheMarkOrTheCodePage_data();
    void fileTextFollowsTheMarkOrTheCodePage();
    void pictureFallbacksGo_data();
    void pictureFallbacksGo();
    void wordsLeaveTheBacktraceOut();
};

// Each token's kind and text, joined: "T:text", "S:name", "E:name", "C", "D", "B".
void TestConverterInput::tokens_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    // The self-closing br gives a start token and no end token. Attributes are left out of the
    // expected text.
    QTest::addRow("tags and text")
        << QStringLiteral("<p class=x>a<br/>b</p>") << QStringLiteral("S:p|T:a|S:br|T:b|E:p");
    QTest::addRow("quoted > in a value")
        << QStringLiteral("<img alt=\"a>b\" src='c>d'>x") << QStringLiteral("S:img|T:x");
    // The lone "--" followed by a space does not end the comment, and the b tag inside gives no
    // token.
    QTest::addRow("comment ends at the first -->")
        << QStringLiteral("a<!-- <b> -- -->b") << QStringLiteral("T:a|C|T:b");
    // Both "<!-->" and "<!--->" are complete, empty comments in HTML. Were they taken as openings,
    // the text after them would be swallowed.
    QTest::addRow("short comments")
        << QStringLiteral("<!-->a<!--->b") << QStringLiteral("C|T:a|C|T:b");
    QTest::addRow("unclosed comment runs to the end")
        << QStringLiteral("a<!-- b <p>c</p>") << QStringLiteral("T:a|C");
    QTest::addRow("conditional comments")
        << QStringLiteral("<!--[if mso]><b>x</b><![endif]-->y") << QStringLiteral("C|T:y");
    // Without the dashes the two markers are not comments: each is a token of its own, and the x
    // between them stays visible text.
    QTest::addRow("downlevel-revealed")
        << QStringLiteral("<![if !mso]>x<![endif]>") << QStringLiteral("B|T:x|B");
    QTest::addRow("doctype and processing instruction")
        << QStringLiteral("<!DOCTYPE html><?xml version=\"1.0\"?>x") << QStringLiteral("D|B|T:x");
    QTest::addRow("style content is text") << QStringLiteral("<style><!-- p{} --></style><p>")
                                           << QStringLiteral("S:style|T:<!-- p{} -->|E:style|S:p");
    // Only the script's own end tag closes it, whatever its letter case and even with a space
    // before the ">". The "</b>" in the string is therefore text. Names come out in lower case.
    QTest::addRow("script holds a tag") << QStringLiteral("<SCRIPT>a='</b>'</script >x")
                                        << QStringLiteral("S:script|T:a='</b>'|E:script|T:x");
    // A "<" opens a tag only before a fitting character. Before a space or a digit it stays in the
    // text, which is not split there.
    QTest::addRow("a < that starts nothing")
        << QStringLiteral("a < b <3 c") << QStringLiteral("T:a < b <3 c");
    QTest::addRow("tag cut off by the end")
        << QStringLiteral("a<p class=\"x") << QStringLiteral("T:a|B");
}

void TestConverterInput::tokens()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QStringList seen;
    qsizetype covered = 0;
    for (const HtmlToken& token : tokenizeHtml(html)) {
        // Each token must begin where the one before it ended. With the check after the loop this
        // proves that the tokens cover the input without gaps or overlaps, so a copy put together
        // from their ranges loses nothing.
        QCOMPARE(token.begin, covered);
        covered = token.end;
        switch (token.kind) {
        case HtmlToken::Kind::Text:
            seen << QStringLiteral("T:") + html.sliced(token.begin, token.end - token.begin);
            break;
        case HtmlToken::Kind::StartTag: seen << QStringLiteral("S:") + token.name; break;
        case HtmlToken::Kind::EndTag: seen << QStringLiteral("E:") + token.name; break;
        case HtmlToken::Kind::Comment: seen << QStringLiteral("C"); break;
        case HtmlToken::Kind::Doctype: seen << QStringLiteral("D"); break;
        case HtmlToken::Kind::Bogus: seen << QStringLiteral("B"); break;
        }
    }
    QCOMPARE(covered, html.size());
    QCOMPARE(seen.join(u'|'), expected);
}

void TestConverterInput::tidyCopy_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    // Both ways of declaring a charset are removed, since either would contradict the UTF-8 bytes.
    // The unrelated meta tag is kept as it was written, without quotes.
    QTest::addRow("charset declarations replaced after <head>")
        << QStringLiteral("<html><head><meta charset=\"windows-1251\"><META HTTP-EQUIV=\"Content-"
                          "Type\" CONTENT=\"text/html; charset=koi8-r\"><meta name=x></head>"
                          "<body>Текст</body></html>")
        << QStringLiteral("<html><head>") + Declaration + Base
               + QStringLiteral("<meta name=x></head><body>Текст</body></html>");
    QTest::addRow("after <html> when there is no <head>")
        << QStringLiteral("<!DOCTYPE html>\r\n<html lang=ru>\r\n<body>x</body></html>")
        << QStringLiteral("<!DOCTYPE html>\r\n<html lang=ru>") + Declaration + Base
               + QStringLiteral("\r\n<body>x</body></html>");
    QTest::addRow("a fragment starts with them")
        << QStringLiteral("<table><tr><td>x</td></tr></table>")
        << Declaration + Base + QStringLiteral("<table><tr><td>x</td></tr></table>");
    // HTML obeys the first base address in a document, so an inserted Base would override the
    // document's own. Only the charset declaration is added here.
    QTest::addRow("an own <base> stays")
        << QStringLiteral("<head><base href=\"http://example.ru/\"></head>x")
        << QStringLiteral("<head>") + Declaration
               + QStringLiteral("<base href=\"http://example.ru/\"></head>x");
    // The "c" lies inside one comment and goes with it. Around "d" there are two separate
    // comments, the first ending at "<!-->", so "d" stays, as does "e" between its dashless
    // markers: "abde" is left.
    QTest::addRow("comments dropped, downlevel-revealed content kept")
        << QStringLiteral("<p>a<!-- note -->b<!--[if mso]>c<![endif]--><!--[if !mso]><!-->d<!--<!"
                          "[endif]--><![if !mso]>e<![endif]></p>")
        << Declaration + Base + QStringLiteral("<p>abde</p>");
    QTest::addRow("style keeps its comment markers")
        << QStringLiteral("<style><!-- p {margin:0} --></style>x")
        << Declaration + Base + QStringLiteral("<style><!-- p {margin:0} --></style>x");
    QTest::addRow("two levels of tables stay")
        << QStringLiteral("<table><tr><td><table><tr><td>a</td></tr></table></td></tr></table>")
        << Declaration + Base
               + QStringLiteral(
                   "<table><tr><td><table><tr><td>a</td></tr></table></td></tr></table>");
    // The two outer tables stay. In the third, the table and each row become a div and each cell a
    // span, with a space between cells and the attributes dropped. The second row has no closing
    // td or tr: the next td ends its first cell, and the closing tbody ends the second cell and
    // the row.
    QTest::addRow("the third level becomes lines")
        << QStringLiteral("<table><tr><td><table><tr><td><table width=1><tbody><tr><td>Т:</td>"
                          "<td class=v>1</td></tr><tr><td>E:<td><b>a@b</b></tbody></table>x"
                          "</td></tr></table></td></tr></table>")
        << Declaration + Base
               + QStringLiteral("<table><tr><td><table><tr><td><div><div><span>Т:</span> "
                                "<span>1</span></div><div><span>E:</span> <span><b>a@b</b>"
                                "</span></div></div>x</td></tr></table></td></tr></table>");
}

void TestConverterInput::tidyCopy()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(inputText(html), expected);
}

void TestConverterInput::tablelessCopyKeepsEveryText()
{
    // At this level even the outermost table is turned into lines. The caption gets a line of its
    // own, a header cell is treated like any other, and the column group, having no text, leaves
    // nothing.
    const QString html = QStringLiteral(
        "<table><caption>Подпись</caption><colgroup><col></colgroup><tr><td>Иванов</td><td>"
        "Юрист</td></tr><tr><th>Тел.</th></tr></table><p>конец</p>");
    QCOMPARE(inputText(html, ConverterInputLevel::Tableless),
             Declaration + Base
                 + QStringLiteral("<div><div>Подпись</div><div><span>Иванов</span> "
                                  "<span>Юрист</span></div><div><span>Тел.</span></div></div>"
                                  "<p>конец</p>"));
}

void TestConverterInput::remoteReferencesAreInert_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");

    QTest::addRow("a remote picture goes")
        << QStringLiteral("<p><img src=\"https://t.example/p.gif\" width=1>Текст</p>")
        << Declaration + Base + QStringLiteral("<p>Текст</p>");
    QTest::addRow("local and inline pictures stay")
        << QStringLiteral(
               "<img src=\"logo files/лого.png\"><img src=\"data:image/png;base64,AA==\">")
        << Declaration + Base
               + QStringLiteral(
                   "<img src=\"logo files/лого.png\"><img src=\"data:image/png;base64,AA==\">");
    // A stylesheet is fetched when the document loads, a link's target only when someone clicks
    // it, so only the first has to go.
    QTest::addRow("a stylesheet link goes, a link to click stays")
        << QStringLiteral("<link rel=stylesheet href=\"http://x.example/s.css\">"
                          "<a href=\"http://x.example/\">сайт</a>")
        << Declaration + Base + QStringLiteral("<a href=\"http://x.example/\">сайт</a>");
    // An address starting with "//" names a host and counts as remote. The attribute goes
    // entirely, but in the style only the url() becomes "none", so the colour and the repeat
    // setting survive.
    QTest::addRow("background attribute and style")
        << QStringLiteral(
               "<td background=\"//cdn.example/bg.png\" "
               "style=\"color:red;background:url('http://x.example/b.png') no-repeat\">x")
        << Declaration + Base
               + QStringLiteral("<td style=\"color:red;background:none no-repeat\">x");
    // The import goes together with its semicolon, leaving the space that followed it. The
    // relative picture is kept because it resolves to the local folder.
    QTest::addRow("@import and url() in a style element")
        << QStringLiteral("<style>@import url(\"https://fonts.example/css\"); "
                          "p{background:url(img/a.png)} td{background:url(http://x.example/t.png)}"
                          "</style>x")
        << Declaration + Base
               + QStringLiteral(
                   "<style> p{background:url(img/a.png)} td{background:none}</style>x");
    QTest::addRow("relative references follow the document's base")
        << QStringLiteral("<head><base href=\"http://example.ru/\"></head><img src=\"logo.png\">x")
        << QStringLiteral("<head>") + Declaration
               + QStringLiteral("<base href=\"http://example.ru/\"></head>x");
    QTest::addRow("an address spelt with character references")
        << QStringLiteral("<img src=\"h&#116;tp&colon;//x.example/p.gif\">x")
        << Declaration + Base + QStringLiteral("x");
    // A file address with a host part reaches over the network, unlike Folder, whose host part is
    // empty.
    QTest::addRow("a file on another computer")
        << QStringLiteral("<img src=\"file://server/share/p.png\">x")
        << Declaration + Base + QStringLiteral("x");
    QTest::addRow("a refresh goes")
        << QStringLiteral("<meta http-equiv=\"Refresh\" content=\"0; url=http://x.example/\">x")
        << Declaration + Base + QStringLiteral("x");
    // The elements stay and only the address is removed. A tag changed this way is written anew,
    // which is why width=1 comes back in quotes.
    QTest::addRow("frames and objects lose their source")
        << QStringLiteral("<iframe src=\"http://x.example/f\"></iframe>"
                          "<object data=\"http://x.example/o\" width=1></object>")
        << Declaration + Base + QStringLiteral("<iframe></iframe><object width=\"1\"></object>");
    QTest::addRow("a remote srcset goes, the local picture stays")
        << QStringLiteral("<img src=\"a.png\" srcset=\"http://x.example/2x.png 2x\">")
        << Declaration + Base + QStringLiteral("<img src=\"a.png\">");
}

void TestConverterInput::remoteReferencesAreInert()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(inputText(html), expected);
}

void TestConverterInput::fileTextFollowsTheMarkOrTheCodePage_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // All rows share this windows-1251 declaration, so they differ only in the mark, the real
    // encoding and the code page.
    const QString html = QStringLiteral("<meta charset=\"windows-1251\"><p>Иванов</p>");
    // The encoder writes no mark by default, so the row puts FF FE in front by hand. The mark must
    // not appear in the decoded text.
    QStringEncoder utf16(QStringConverter::Utf16LE);
    QTest::addRow("UTF-16 mark over a windows-1251 declaration")
        << QByteArray("UTF-8") << QByteArray("\xFF\xFE" + QByteArray(utf16.encode(html))) << html;
    QTest::addRow("UTF-8 mark") << QByteArray("windows-1251")
                                << QByteArray("\xEF\xBB\xBF" + html.toUtf8()) << html;
    // This row and the next carry the same declaration. It is obeyed here, where the code page is
    // UTF-8, but with KOI8-R as the code page the bytes are read as KOI8-R in spite of it.
    QTest::addRow("no mark: the legacy charset declared")
        << QByteArray("UTF-8") << CodePage::fromName("windows-1251").encode(html) << html;
    QTest::addRow("no mark: the system code page")
        << QByteArray("KOI8-R") << CodePage::fromName("KOI8-R").encode(html) << html;
}

void TestConverterInput::fileTextFollowsTheMarkOrTheCodePage()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // It needs a name: an unnamed temporary would be gone before the decoding below.
    const ScopedCodePage scoped(codePage);
    QCOMPARE(decodeHtmlFile(bytes), text);
}

void TestConverterInput::pictureFallbacksGo_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QByteArray>("expected");

    // The picture that must survive in the rows using it. The \nonshppict group beside it repeats
    // the picture for readers that do not know \shppict.
    const QByteArray picture = "{\\*\\shppict{\\pict\\pngblip 89504e47}}";
    QTest::addRow("plain group") << "{\\rtf1 a" + picture
                                        + "{\\nonshppict{\\pict\\wmetafile8 0100}}b}"
                                 << "{\\rtf1 a" + picture + "b}";
    // RTF ignores line breaks between control words, so one after the brace must not hide the
    // group.
    QTest::addRow("starred group, line break after the brace")
        << "{\\rtf1 " + picture + "{\r\n\\*\\nonshppict{\\pict 01}}}"
        << "{\\rtf1 " + picture + "}";
    // \bin3 makes the next three bytes, "}{}", raw data, and "\{" is an escaped character. None of
    // these braces count, so the two that follow close the picture and the fallback, leaving only
    // "x".
    QTest::addRow("braces in raw data and escapes")
        << QByteArray("{\\rtf1 {\\nonshppict{\\pict\\bin3 }{}\\{}}x}") << QByteArray("{\\rtf1 x}");
    QTest::addRow("escaped brace is no group")
        << QByteArray("{\\rtf1 \\{\\nonshppict\\}}") << QByteArray("{\\rtf1 \\{\\nonshppict\\}}");
    // A control word runs on through all its letters, so matching only the beginning would delete
    // this group wrongly.
    QTest::addRow("a longer word is another word")
        << QByteArray("{\\rtf1 {\\nonshppictx 1}}") << QByteArray("{\\rtf1 {\\nonshppictx 1}}");
    // The last brace closes only the inner picture. With no end to the fallback group, the bytes
    // come back unchanged.
    QTest::addRow("unclosed group stays") << QByteArray("{\\rtf1 {\\nonshppict{\\pict 01}")
                                          << QByteArray("{\\rtf1 {\\nonshppict{\\pict 01}");
}

void TestConverterInput::pictureFallbacksGo()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QByteArray, expected);
    QCOMPARE(withoutPictureFallbacks(rtf), expected);
}

void TestConverterInput::wordsLeaveTheBacktraceOut()
{
    const QString output =
        QStringLiteral("Warning: failed to launch javaldx - java may not function correctly\n"
                       "convert /tmp/a.htm -> /tmp/a.rtf using filter : Rich Text Format\n"
                       "libpng error: Read Error\nlibpng error: Read Error\n"
                       "Fatal exception: Signal 6\nStack:\n"
                       "/usr/lib/libreoffice/program/libuno_sal.so.3(+0x3a5b2)[0x7f2f5c83a5b2]\n");
    // The startup warning, the progress line, the fatal signal and the stack are all left out, and
    // the repeated libpng line is given once.
    QCOMPARE(libreOfficeWords(output), QStringLiteral("libpng error: Read Error"));
    // Nothing useful is left of this output, so the message must come back exactly as it was, with
    // nothing appended.
    QCOMPARE(withWords(QStringLiteral("Сбой."), QStringLiteral("Fatal exception: Signal 6\n")),
             QStringLiteral("Сбой."));
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConverterInput)

#include "tst_converterinput.moc"
