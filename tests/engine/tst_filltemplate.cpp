#include "filltemplate.h"
#include "textbuffer.h"

#include <QTest>

namespace {

const QString UntouchedMobile = QStringLiteral("+7") + QString(14, u' ');

}  // namespace

class TestFillTemplate : public QObject
{
    Q_OBJECT

private slots:
    void fills_data();
    void fills();
    void valuesGoInAsText_data();
    void valuesGoInAsText();
};

void TestFillTemplate::fills_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("internalNumber");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("extraMobile");
    QTest::addColumn<bool>("extraMobileOn");
    QTest::addColumn<QString>("filled");

    const QString mobile = QStringLiteral("+7 912 345 67 89");
    const QString extra = QStringLiteral("+7 900 000 11 22");

    QTest::newRow("all five")
        << QStringLiteral("<b>%username%</b><br>%position%<br>%email%<br>тел. 100, внутр. "
                          "%phone_int%<br>%phone_mobile%")
        << QStringLiteral("123") << mobile << extra << false
        << QStringLiteral("<b>Иванов Иван</b><br>Инженер<br>ivanov@example.ru<br>тел. 100, внутр. "
                          "123<br>+7 912 345 67 89\r\n");
    QTest::newRow("only the first occurrence")
        << QStringLiteral("%username% / %username%") << QStringLiteral("123") << mobile << extra
        << false << QStringLiteral("Иванов Иван / %username%\r\n");
    QTest::newRow("letter case counts")
        << QStringLiteral("%UserName% %Email%") << QStringLiteral("123") << mobile << extra << false
        << QStringLiteral("%UserName% %Email%\r\n");
    QTest::newRow("000 drops the fragment")
        << QStringLiteral("тел. 100, внутр. %phone_int%.") << QStringLiteral("000") << mobile
        << extra << false << QStringLiteral("тел. 100.\r\n");
    QTest::newRow("000 leaves a bare placeholder")
        << QStringLiteral("доб. %phone_int%") << QStringLiteral("000") << mobile << extra << false
        << QStringLiteral("доб. %phone_int%\r\n");
    QTest::newRow("three blanks are a number")
        << QStringLiteral("тел. 100, внутр. %phone_int%.") << QStringLiteral("   ") << mobile
        << extra << false << QStringLiteral("тел. 100, внутр.    .\r\n");
    QTest::newRow("extra mobile on")
        << QStringLiteral("%phone_mobile%") << QStringLiteral("000") << mobile << extra << true
        << QStringLiteral("+7 912 345 67 89, +7 900 000 11 22\r\n");
    QTest::newRow("untouched mobile inserts its blanks")
        << QStringLiteral("[%phone_mobile%]") << QStringLiteral("000") << UntouchedMobile
        << UntouchedMobile << false
        << QStringLiteral("[") + UntouchedMobile + QStringLiteral("]\r\n");
    QTest::newRow("placeholder across lines stays")
        << QStringLiteral("%user\nname%") << QStringLiteral("000") << mobile << extra << false
        << QStringLiteral("%user\r\nname%\r\n");
    QTest::newRow("no placeholders") << QStringLiteral("plain\r\n") << QStringLiteral("123")
                                     << mobile << extra << false << QStringLiteral("plain\r\n");
}

void TestFillTemplate::fills()
{
    QFETCH(QString, templateText);
    QFETCH(QString, internalNumber);
    QFETCH(QString, mobile);
    QFETCH(QString, extraMobile);
    QFETCH(bool, extraMobileOn);
    QFETCH(QString, filled);

    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(templateText);
    FillTemplate(buffer, QStringLiteral("Иванов Иван"), QStringLiteral("Инженер"),
                 QStringLiteral("ivanov@example.ru"), internalNumber, mobile, extraMobile,
                 extraMobileOn);
    QCOMPARE(buffer.GetText(), filled);
}

void TestFillTemplate::valuesGoInAsText_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("filled");

    // Regression test: a position read from the directory, "Инженер <QA> & тестирование",
    // went in as markup, and <QA> vanished as an unknown tag.
    QTest::newRow("markup characters in the text")
        << QStringLiteral("<p>%username%</p>") << QStringLiteral("Инженер <QA> & тестирование")
        << QStringLiteral("<p>Инженер &lt;QA&gt; &amp; тестирование</p>\r\n");
    QTest::newRow("quotes cannot end an attribute")
        << QStringLiteral("<a title=\"%username%\">x</a>") << QStringLiteral("\"Кавычки\" R&D")
        << QStringLiteral("<a title=\"&quot;Кавычки&quot; R&amp;D\">x</a>\r\n");
    // A value that holds a later pass's placeholder ahead of the template's own still takes
    // that later value.
    QTest::newRow("later placeholder in a value")
        << QStringLiteral("%username% <i>%email%</i>") << QStringLiteral("A&B <%email%>")
        << QStringLiteral("A&amp;B &lt;x@y&gt; <i>%email%</i>\r\n");
    QTest::newRow("apostrophes and other text unchanged")
        << QStringLiteral("%username%") << QStringLiteral("O'Brien, 100% «Ромашка»")
        << QStringLiteral("O'Brien, 100% «Ромашка»\r\n");
}

void TestFillTemplate::valuesGoInAsText()
{
    QFETCH(QString, templateText);
    QFETCH(QString, fullName);
    QFETCH(QString, filled);

    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(templateText);
    FillTemplate(buffer, fullName, QString(), QStringLiteral("x@y"), QStringLiteral("000"),
                 QString(), QString(), false);
    QCOMPARE(buffer.GetText(), filled);
}

QTEST_APPLESS_MAIN(TestFillTemplate)
#include "tst_filltemplate.moc"
