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

    QTest::newRow("plain") << QStringLiteral("/usr/bin/kvarelin") << QStringLiteral("kvarelin");
    QTest::newRow("cut at the first full stop")
        << QStringLiteral("/opt/Kvarelin.v2.bin") << QStringLiteral("Kvarelin");
    QTest::newRow("later letters lowered")
        << QStringLiteral("/opt/KVARELIN") << QStringLiteral("Kvarelin");
    QTest::newRow("Cyrillic") << QStringLiteral("/opt/КВАРЕЛИН.exe") << QStringLiteral("Кварелин");
    QTest::newRow("folder dots ignored")
        << QStringLiteral("/opt/my.apps/Tool") << QStringLiteral("Tool");
}

void TestErrorReport::applicationTitle()
{
    QFETCH(QString, executable);
    QFETCH(QString, title);
    QCOMPARE(::applicationTitle(executable), title);
}

void TestErrorReport::reportText_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter gets a full stop") << QStringLiteral("No such file or directory")
                                             << QStringLiteral("No such file or directory.");
    QTest::newRow("full stop kept") << QStringLiteral("Done.") << QStringLiteral("Done.");
    QTest::newRow("exclamation kept") << QStringLiteral("Ошибка!") << QStringLiteral("Ошибка!");
    QTest::newRow("closing quote does not")
        << QStringLiteral("file \"a\"") << QStringLiteral("file \"a\"");
    QTest::newRow("slash gets one") << QStringLiteral("folder /") << QStringLiteral("folder /.");
    QTest::newRow("hyphen does not") << QStringLiteral("a -") << QStringLiteral("a -");
    QTest::newRow("empty") << QString() << QString();
}

void TestErrorReport::reportText()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(errorReportText(error), shown);
}

void TestErrorReport::handlerErrorsReachTheReport()
{
    QStringList reports;
    recordErrorReportsForTests([&](const QString& text) { reports << text; });
    runReportingErrors(
        [] { throw ReportableError(QStringLiteral("Cannot open file \"x\". Denied")); });
    runReportingErrors([] {});
    recordErrorReportsForTests({});
    QCOMPARE(reports, QStringList{QStringLiteral("Cannot open file \"x\". Denied.")});
}

QTEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
