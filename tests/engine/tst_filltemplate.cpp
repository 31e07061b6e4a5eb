#include "filltemplate.h"
#include "textbuffer.h"

#include <QTest>

namespace {

const QString UntouchedMobile = u"+7"_qs + QString(14, u' ');

} // namespace

class TestFillTemplate : public QObject
{
    Q_OBJECT

private slots:
    void fills_data();
    void fills();
    void valuesGoInAsTyped();
};

void TestFillTemplate::fills_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("internalNumber");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("extraMobile");
    QTest::addColumn<bool>("extraMobileOn");
    QTest::addColumn<QString>("filled");

    const QString mobile = u"+7 912 345 67 89"_qs;
    const QString extra = u"+7 900 000 11 22"_qs;

    QTest::newRow("all five")
        << u"<b>%username%</b><br>%position%<br>%email%<br>тел. 100, внутр. %phone_int%<br>%phone_mobile%"_qs
        << u"123"_qs << mobile << extra << false
        << u"<b>Иванов Иван</b><br>Инженер<br>ivanov@example.ru<br>тел. 100, внутр. 123<br>+7 912 345 67 89\r\n"_qs;
    QTest::newRow("only the first occurrence")
        << u"%username% / %username%"_qs << u"123"_qs << mobile << extra << false
        << u"Иванов Иван / %username%\r\n"_qs;
    QTest::newRow("letter case counts")
        << u"%UserName% %Email%"_qs << u"123"_qs << mobile << extra << false
        << u"%UserName% %Email%\r\n"_qs;
    QTest::newRow("000 drops the fragment")
        << u"тел. 100, внутр. %phone_int%."_qs << u"000"_qs << mobile << extra << false
        << u"тел. 100.\r\n"_qs;
    QTest::newRow("000 leaves a bare placeholder")
        << u"доб. %phone_int%"_qs << u"000"_qs << mobile << extra << false
        << u"доб. %phone_int%\r\n"_qs;
    QTest::newRow("three blanks are a number")
        << u"тел. 100, внутр. %phone_int%."_qs << u"   "_qs << mobile << extra << false
        << u"тел. 100, внутр.    .\r\n"_qs;
    QTest::newRow("extra mobile on")
        << u"%phone_mobile%"_qs << u"000"_qs << mobile << extra << true
        << u"+7 912 345 67 89, +7 900 000 11 22\r\n"_qs;
    QTest::newRow("untouched mobile inserts its blanks")
        << u"[%phone_mobile%]"_qs << u"000"_qs << UntouchedMobile << UntouchedMobile << false
        << u"["_qs + UntouchedMobile + u"]\r\n"_qs;
    QTest::newRow("placeholder across lines stays")
        << u"%user\nname%"_qs << u"000"_qs << mobile << extra << false
        << u"%user\r\nname%\r\n"_qs;
    QTest::newRow("no placeholders") << u"plain\r\n"_qs << u"123"_qs << mobile << extra << false
                                     << u"plain\r\n"_qs;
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
    FillTemplate(buffer, u"Иванов Иван"_qs, u"Инженер"_qs, u"ivanov@example.ru"_qs,
                 internalNumber, mobile, extraMobile, extraMobileOn);
    QCOMPARE(buffer.GetText(), filled);
}

void TestFillTemplate::valuesGoInAsTyped()
{
    // No escaping, and a value that holds a later pass's placeholder ahead of the
    // template's own takes that later value.
    TextBuffer buffer(CodePage::fromName("UTF-8"));
    buffer.SetText(u"%username% <i>%email%</i>"_qs);
    FillTemplate(buffer, u"A&B <%email%>"_qs, QString(), u"x@y"_qs, u"000"_qs, QString(),
                 QString(), false);
    QCOMPARE(buffer.GetText(), u"A&B <x@y> <i>%email%</i>\r\n"_qs);
}

QTEST_APPLESS_MAIN(TestFillTemplate)
#include "tst_filltemplate.moc"
