#include "browsertestmain.h"
#include "htmltotext.h"
#include "loopbacklistener.h"
#include "reportableerror.h"

#include <QTest>

class TestHtmlToText : public QObject
{
    Q_OBJECT

private slots:
    void rendersText_data();
    void rendersText();
    void sharedPageGivesTheSameText_data();
    void sharedPageGivesTheSameText();
    void framesetHasNoBody();
    void sharedPageRecoversAfterFrameset();
    void pageConverterUsesItsOwnPage();
    void nothingIsFetched();
    void renewedPageGivesTheSameText();

private:
    SharedPagePlainTextConverter m_shared;
};

namespace {

const QString Frameset = QStringLiteral("<html><frameset cols=\"50%,50%\"><frame "
                                        "src=\"a.htm\"><frame src=\"b.htm\"></frameset></html>");

}  // namespace

void TestHtmlToText::rendersText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blocks, breaks and cells")
        << QStringLiteral("<p>Иванов &amp; Ко</p><div>line2<br>line3</div>"
                          "<table><tr><td>a</td><td>b</td></tr></table>")
        << QStringLiteral("Иванов & Ко\n\nline2\nline3\na\tb");
    QTest::newRow("whole document") << QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Подпись</title>"
        "<style>p { color: red }</style></head>"
        "<body><p><b>Петрова</b> <i>Анна</i></p><p>Главный бухгалтер</p></body></html>")
                                    << QStringLiteral("Петрова Анна\n\nГлавный бухгалтер");
    QTest::newRow("entities") << QStringLiteral(
        "&laquo;Рога и копыта&raquo; &lt;b&gt; &#1046;&#x416; &quot;&apos;")
                              << QStringLiteral("«Рога и копыта» <b> ЖЖ \"'");
    QTest::newRow("hidden element")
        << QStringLiteral("<div style=\"display:none\">скрыто</div><p>видно</p>")
        << QStringLiteral("видно");
    QTest::newRow("characters that must survive the passage into the page")
        << QStringLiteral(
               "<p>\"quoted\" 'single' \\back\\slash ${x} %1 %2 `tick` \u2028 </script> end</p>")
        << QStringLiteral("\"quoted\" 'single' \\back\\slash ${x} %1 %2 `tick` \u2028 end");
    QTest::newRow("template scripts do not run")
        << QStringLiteral("<body onload=\"document.body.textContent='onload ran'\">"
                          "<p id=\"name\">Сидоров</p>"
                          "<script>document.getElementById('name').textContent = 'script ran';"
                          "document.write('written by script');</script>"
                          "<noscript>no scripts</noscript></body>")
        << QStringLiteral("Сидоров\n\nno scripts");
    QTest::newRow("remote resources are not needed") << QStringLiteral(
        "<link rel=\"stylesheet\" href=\"http://192.0.2.1/style.css\">"
        "<p><img src=\"http://192.0.2.1/logo.png\" alt=\"logo\">Тел. +7 (495) 123-45-67</p>")
                                                     << QStringLiteral("Тел. +7 (495) 123-45-67");
    // Regression test: web signature builders put a font's @import into the body, which
    // held the parser back until the blocked request failed: the text came out empty.
    QTest::newRow("remote font imported in the body") << QStringLiteral(
        "<html><body><style>@import url('https://fonts.googleapis.com/css2?"
        "family=Roboto');\r\ntd { font-family: Roboto }</style>"
        "<table><tr><td>Козлов Пётр</td></tr></table><p>Инженер</p></body></html>")
                                                      << QStringLiteral("Козлов Пётр\n\nИнженер");
    QTest::newRow("stylesheets and a script from elsewhere in the body")
        << QStringLiteral("<p>Первая</p><link rel=\"stylesheet\" href=\"http://192.0.2.1/a.css\">"
                          "<script src=\"http://192.0.2.1/a.js\"></script>"
                          "<style>@import \"data:text/css,p{color:red}\";</style><p>Вторая</p>")
        << QStringLiteral("Первая\n\nВторая");
}

void TestHtmlToText::rendersText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);

    QCOMPARE(HtmlToText(html), text);
}

void TestHtmlToText::sharedPageGivesTheSameText_data()
{
    rendersText_data();
}

// m_shared lives across the rows, so every row after the first reuses the page.
void TestHtmlToText::sharedPageGivesTheSameText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);

    QCOMPARE(m_shared.HtmlToText(html), text);
    QCOMPARE(m_shared.HtmlToText(html), text);
}

void TestHtmlToText::framesetHasNoBody()
{
    try {
        HtmlToText(Frameset);
        QFAIL("A frameset document gave text");
    } catch (const ReportableError& error) {
        QVERIFY2(error.text().contains(QStringLiteral("body")), qPrintable(error.text()));
    }
}

void TestHtmlToText::sharedPageRecoversAfterFrameset()
{
    QVERIFY_THROWS_EXCEPTION(ReportableError, m_shared.HtmlToText(Frameset));
    QCOMPARE(m_shared.HtmlToText(QStringLiteral("<p>снова</p>")), QStringLiteral("снова"));
}

void TestHtmlToText::pageConverterUsesItsOwnPage()
{
    WebEnginePlainTextConverter converter;
    QCOMPARE(converter.HtmlToText(QStringLiteral("<p>один</p><p>два</p>")),
             QStringLiteral("один\n\nдва"));
    QVERIFY_THROWS_EXCEPTION(ReportableError, converter.HtmlToText(Frameset));
}

// No request leaves the page, whatever the signature names: not a tracking picture, not
// a stylesheet, not a prefetch, with a new page or a warm one.
void TestHtmlToText::nothingIsFetched()
{
    LoopbackListener listener;
    const QString expected = QStringLiteral("Иванов Иван\n\nТел. +7 (495) 123-45-67 сайт");
    QCOMPARE(HtmlToText(listener.signature()).trimmed(), expected);
    WebEnginePlainTextConverter warm;
    warm.HtmlToText(QStringLiteral("<p>первый</p>"));
    QCOMPARE(warm.HtmlToText(listener.signature()).trimmed(), expected);
    QCOMPARE(listener.connections(), 0);
}

// The converter moves to a new page after a few hundred documents (a renderer keeps a
// little of each): the calls on either side of that step give the same text.
void TestHtmlToText::renewedPageGivesTheSameText()
{
    WebEnginePlainTextConverter converter;
    const QString html =
        QStringLiteral("<table><tr><td><b>Иванов</b></td><td>Юрист</td></tr></table>"
                       "<p>Тел.: +7 (495) 123-45-67</p>");
    const QString text = QStringLiteral("Иванов\tЮрист\n\nТел.: +7 (495) 123-45-67");
    for (int i = 0; i < 450; ++i)
        QCOMPARE(converter.HtmlToText(html), text);
}

KVARELIN_BROWSER_TEST_MAIN(TestHtmlToText)

#include "tst_htmltotext.moc"
