#include "errorreport.h"
#include "reportableerror.h"

#include <QTest>

class TestErrorReport : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void reportText_data();
    void reportText();
    void handlerErrorsReachTheReport();
};

void TestErrorReport::applicationTitle_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << u"/usr/bin/kvarelin"_qs << u"kvarelin"_qs;
    QTest::newRow("cut at the first full stop") << u"/opt/Kvarelin.v2.bin"_qs << u"Kvarelin"_qs;
    QTest::newRow("later letters lowered") << u"/opt/KVARELIN"_qs << u"Kvarelin"_qs;
    QTest::newRow("Cyrillic") << u"/opt/КВАРЕЛИН.exe"_qs << u"Кварелин"_qs;
    QTest::newRow("folder dots ignored") << u"/opt/my.apps/Tool"_qs << u"Tool"_qs;
}

void TestErrorReport::applicationTitle()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(executable), title);
}

void TestErrorReport::reportText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a full stop") << u"No such file or directory"_qs
                                             << u"No such file or directory."_qs;
    QTest::newRow("full stop kept") << u"Done."_qs << u"Done."_qs;
    QTest::newRow("exclamation kept") << u"Ошибка!"_qs << u"Ошибка!"_qs;
    QTest::newRow("closing quote does not") << u"file \"a\""_qs << u"file \"a\""_qs;
    QTest::newRow("slash gets one") << u"folder /"_qs << u"folder /."_qs;
    QTest::newRow("hyphen does not") << u"a -"_qs << u"a -"_qs;
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorReport::reportText()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(ErrorReportText(error), shown);
}

void TestErrorReport::handlerErrorsReachTheReport()
{
    QStringList reports;
    RecordErrorReportsForTests([&](const QString& text) { reports << text; });
    RunReportingErrors([] { throw ReportableError(u"Cannot open file \"x\". Denied"_qs); });
    RunReportingErrors([] {});
    RecordErrorReportsForTests({});
    QCOMPARE(reports, QStringList{u"Cannot open file \"x\". Denied."_qs});
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
