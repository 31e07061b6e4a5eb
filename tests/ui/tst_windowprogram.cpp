#include "sessionbus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

// The real window program on a virtual X display of this test's own (Xvfb), with the
// session bus a desktop gives it, as the menu starts it: whatever its command line says,
// it opens the ordinary window on the display of its environment.

namespace {

// What a blinking text cursor changes on the screen, and less than any widget mirrored: the
// window's controls keep their places in a right-to-left layout, only their insides turn.
constexpr qsizetype FewPixels = 200;

// How many pixels two screenshots of the display differ in.
qsizetype differingPixels(const QImage& first, const QImage& second)
{
    if (first.size() != second.size())
        return first.width() * first.height();
    qsizetype differing = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x)
            differing += first.pixel(x, y) != second.pixel(x, y);
    }
    return differing;
}

// A display with nothing on it is one colour.
bool showsSomething(const QImage& screen)
{
    if (screen.isNull())
        return false;
    const QRgb background = screen.pixel(0, 0);
    for (int y = 0; y < screen.height(); y += 4) {
        for (int x = 0; x < screen.width(); x += 4) {
            if (screen.pixel(x, y) != background)
                return true;
        }
    }
    return false;
}

}  // namespace

class TestWindowProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ignoresItsCommandLine_data();
    void ignoresItsCommandLine();

private:
    /** Starts the window with the arguments; null when it does not start. */
    std::unique_ptr<QProcess> startWindow(const QStringList& arguments);
    /** A screenshot of the whole display; null when none could be taken. */
    QImage screenshot() const;
    /**
     * The screenshot once the window has stopped changing it (two a second apart the same
     * but for a blinking cursor); null when the window ended or nothing showed in time.
     */
    QImage settledScreen(const QProcess& window) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_server;
    QString m_display;
    std::unique_ptr<SessionBus> m_bus;
    QImage m_ordinary;
};

void TestWindowProgram::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const char* const folder : {"bus", "runtime", "work"})
        QVERIFY(QDir(m_dir->path()).mkdir(QString::fromLatin1(folder)));
    QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Xvfb takes the first free display and tells its number.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    QVERIFY2(m_server.waitForStarted(), qPrintable(m_server.errorString()));
    QDeadlineTimer deadline(std::chrono::seconds(30));
    while (!m_server.canReadLine() && !deadline.hasExpired()
           && m_server.state() == QProcess::Running)
        m_server.waitForReadyRead(100);
    const QByteArray number = m_server.readLine().trimmed();
    QVERIFY2(!number.isEmpty(), m_server.readAllStandardError().constData());
    m_display = QStringLiteral(":") + QString::fromLatin1(number);

    m_bus = std::make_unique<SessionBus>(m_dir->filePath(QStringLiteral("bus")));
    QVERIFY2(m_bus->isRunning(), qPrintable(m_bus->errorText()));

    const std::unique_ptr<QProcess> window = startWindow({});
    QVERIFY(window);
    m_ordinary = settledScreen(*window);
    window->kill();
    window->waitForFinished();
    QVERIFY2(!m_ordinary.isNull(), "the window without arguments shows nothing");
}

void TestWindowProgram::cleanupTestCase()
{
    m_bus.reset();
    m_server.terminate();
    m_server.waitForFinished();
    // A bus of its own: no autolaunched one wrote into the home folder.
    QVERIFY(!QFileInfo::exists(QDir::home().filePath(QStringLiteral(".dbus"))));
}

std::unique_ptr<QProcess> TestWindowProgram::startWindow(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                       m_dir->filePath(QStringLiteral("runtime")));
    auto window = std::make_unique<QProcess>();
    window->setProcessEnvironment(environment);
    window->setWorkingDirectory(m_dir->filePath(QStringLiteral("work")));
    window->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window->start(QStringLiteral(KVARELIN_WINDOW), arguments);
    if (!window->waitForStarted())
        return nullptr;
    return window;
}

QImage TestWindowProgram::screenshot() const
{
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-display"), m_display, QStringLiteral("-window"),
                  QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(30000) || import.exitCode() != 0)
        return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

QImage TestWindowProgram::settledScreen(const QProcess& window) const
{
    QImage previous;
    const QDeadlineTimer deadline(std::chrono::minutes(1));
    while (!deadline.hasExpired() && window.state() == QProcess::Running) {
        QThread::sleep(1);
        QImage screen = screenshot();
        if (showsSomething(screen) && !previous.isNull()
            && differingPixels(previous, screen) < FewPixels)
            return screen;
        previous = std::move(screen);
    }
    return {};
}

void TestWindowProgram::ignoresItsCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");

    // Qt's own options, which would mirror the layout, hide the window or abort.
    QTest::addRow("-reverse") << QStringList{QStringLiteral("-reverse")};
    QTest::addRow("-platform offscreen")
        << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")};
    QTest::addRow("-display of no server")
        << QStringList{QStringLiteral("-display"), QStringLiteral(":4711")};
}

void TestWindowProgram::ignoresItsCommandLine()
{
    QFETCH(QStringList, arguments);

    const std::unique_ptr<QProcess> window = startWindow(arguments);
    QVERIFY(window);
    const QImage screen = settledScreen(*window);
    QVERIFY2(!screen.isNull(), "the window ended or showed nothing on the display");
    const qsizetype fromOrdinary = differingPixels(screen, m_ordinary);
    QVERIFY2(
        fromOrdinary < FewPixels,
        qPrintable(QStringLiteral("%1 pixels differ from the ordinary window").arg(fromOrdinary)));
    window->kill();
    window->waitForFinished();
}

QTEST_GUILESS_MAIN(TestWindowProgram)
#include "tst_windowprogram.moc"
