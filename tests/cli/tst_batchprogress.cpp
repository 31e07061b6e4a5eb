#include "batchprogress.h"

#include <QTest>

// The time a batch still needs, as its progress bar says it, from the rate so far.
class TestBatchProgress : public QObject
{
    Q_OBJECT

private slots:
    void timeLeft_data();
    void timeLeft();
};

void TestBatchProgress::timeLeft_data()
{
    QTest::addColumn<int>("counted");
    QTest::addColumn<int>("left");
    QTest::addColumn<qint64>("elapsedMilliseconds");
    QTest::addColumn<QString>("expected");

    // Too early: too few items, or too short a time, say nothing of the rate.
    QTest::addRow("nine items") << 9 << 1000 << qint64(60'000) << QString();
    QTest::addRow("a second") << 100 << 1000 << qint64(1'000) << QString();
    QTest::addRow("nothing left") << 1000 << 0 << qint64(60'000) << QString();
    QTest::addRow("seconds") << 100 << 100 << qint64(20'000)
                             << QStringLiteral("less than a minute left");
    QTest::addRow("minutes") << 1'234 << 98'766 << qint64(9'000)
                             << QStringLiteral("about 12 min left");
    QTest::addRow("rounded to the nearest minute")
        << 100 << 100 << qint64(89'000) << QStringLiteral("about 1 min left");
    QTest::addRow("hours") << 10'000 << 90'000 << qint64(900'000)
                           << QStringLiteral("about 2 h 15 min left");
}

void TestBatchProgress::timeLeft()
{
    QFETCH(int, counted);
    QFETCH(int, left);
    QFETCH(qint64, elapsedMilliseconds);
    QFETCH(QString, expected);
    QCOMPARE(BatchProgress::timeLeft(counted, left, elapsedMilliseconds), expected);
}

QTEST_GUILESS_MAIN(TestBatchProgress)
#include "tst_batchprogress.moc"
