#include "browserengine.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

// Runs without an application object: prepareBrowserEngine() is meant for the moment
// before one exists, so each case calls it there with the environment it sets up.
class TestBrowserEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chromiumFlags_data();
    void chromiumFlags();
    void sandboxOffOnlyForSuperUser();
    void sharesOpenGlContexts();
};

void TestBrowserEngine::init()
{
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

void TestBrowserEngine::cleanup()
{
    init();
}

void TestBrowserEngine::chromiumFlags_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Chromium's helpers start in a session of their own, out of the terminal's reach.
    const QByteArray ownSession =
        " --zygote-cmd-prefix="
        + QStandardPaths::findExecutable(QStringLiteral("setsid")).toLocal8Bit();
    QVERIFY(ownSession.endsWith("/setsid"));

    QTest::newRow("unset") << QByteArray()
                           << QByteArray("--disable-logging --log-level=3" + ownSession);
    QTest::newRow("user's flags kept")
        << QByteArray("--lang=ru ")
        << QByteArray("--lang=ru --disable-logging --log-level=3" + ownSession);
    QTest::newRow("user's zygote prefix kept")
        << QByteArray("--zygote-cmd-prefix=/usr/bin/nice")
        << QByteArray("--zygote-cmd-prefix=/usr/bin/nice --disable-logging --log-level=3");
}

void TestBrowserEngine::chromiumFlags()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isNull())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);

    prepareBrowserEngine();
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), after);
    prepareBrowserEngine();
    QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), after);
}

void TestBrowserEngine::sandboxOffOnlyForSuperUser()
{
    prepareBrowserEngine();
    QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"),
             ::geteuid() == 0 ? QByteArray("1") : QByteArray());
}

void TestBrowserEngine::sharesOpenGlContexts()
{
    prepareBrowserEngine();
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
}

QTEST_APPLESS_MAIN(TestBrowserEngine)

#include "tst_browserengine.moc"
