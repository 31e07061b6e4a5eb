#include "browserengine.h"
#include "clickableimage.h"
#include "errorreport.h"
#include "labelededit.h"
#include "maskedit.h"
#include "testsupport.h"
#include "tform1.h"
#include "windowlanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <future>
#include <optional>

namespace {

const QByteArray TemplateBytes = "\xEF\xBB\xBF<html><body><b>%username%</b></body></html>";

QString captionOf(QWidget* widget)
{
    if (auto* box = qobject_cast<QGroupBox*>(widget))
        return box->title();
    if (auto* check = qobject_cast<QCheckBox*>(widget))
        return check->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* mask = qobject_cast<TMaskEdit*>(widget))
        return mask->maskedText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    return QString();
}

// The script's value in the page the pane shows. It runs in the application's own world:
// the pane runs no script of the page's.
QVariant pageValue(QWebEngineView* view, const QString& script)
{
    QEventLoop loop;
    QVariant value;
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                [&](const QVariant& result) {
                                    value = result;
                                    loop.quit();
                                });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    return value;
}

// Whether every picture of the page the pane shows has come in, once it has loaded.
bool picturesShown(QWebEngineView* view)
{
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    if (loaded.isEmpty() && !loaded.wait(30000))
        return false;
    return pageValue(view, QStringLiteral("document.images.length > 0 && "
                                          "Array.from(document.images)"
                                          ".every(i => i.complete && i.naturalWidth > 0)"))
        .toBool();
}

// The control that owns a focused widget (an editable combo box focuses its line edit).
QString controlName(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty()
            && !widget->objectName().startsWith(QStringLiteral("qt_")))
            return widget->objectName();
    return QString();
}

}  // namespace

class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void controlsAreLaidOutAsDesigned_data();
    void controlsAreLaidOutAsDesigned();
    void windowFrame();
    void labelsStandAboveTheirFields();
    void tabOrder();
    void listsTemplates_data();
    void listsTemplates();
    void startupPreviewShowsTheFirstTemplate();
    void clickWritesThePreviewAndShowsIt();
    void typedTemplateNameIsLoaded();
    void missingTemplateIsReported();
    void converterFailureIsReportedInRussian();
    void onlyAFullClickRunsOnce();
    void incompletePhoneStillReachesTheRun();
    void closingDuringARunWaitsForIt();
    void previewRunsNoScriptAndFetchesNothing();
    void busyCursorWhileTheFolderIsHeld();
    void startedFromTheMenuListsTheInstalledTemplates();
    void withoutAppDataTheSetGoesToTheDataFolderAndTheMailClients();

private:
    std::unique_ptr<TForm1> makeForm();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedCurrentDir> m_cwd;
    QStringList m_errors;
    QStringList m_notices;
};

void TestForm1::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cwd = std::make_unique<ScopedCurrentDir>(m_dir->path());
    m_errors.clear();
    m_notices.clear();
    recordErrorReportsForTests([this](const QString& text) { m_errors << text; });
    recordNoticesForTests([this](const QString& text) { m_notices << text; });
}

void TestForm1::cleanup()
{
    recordErrorReportsForTests({});
    recordNoticesForTests({});
    m_cwd.reset();
}

std::unique_ptr<TForm1> TestForm1::makeForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

void TestForm1::controlsAreLaidOutAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");  // an empty size: the size follows the text
    QTest::addColumn<QString>("caption");

    const QString empty;
    const QString noPhone = QStringLiteral("+7") + QString(14, u' ');
    QTest::newRow("grp1") << QStringLiteral("grp1") << QStringLiteral("ClientArea")
                          << QRect(0, 0, 265, 289) << QStringLiteral("Информация о пользователе:");
    QTest::newRow("WebBrowser1") << QStringLiteral("WebBrowser1") << QStringLiteral("ClientArea")
                                 << QRect(271, 0, 307, 289) << empty;
    QTest::newRow("lbledt1") << QStringLiteral("lbledt1") << QStringLiteral("grp1")
                             << QRect(9, 29, 248, 21) << empty;
    QTest::newRow("lbledt2") << QStringLiteral("lbledt2") << QStringLiteral("grp1")
                             << QRect(9, 69, 248, 21) << empty;
    QTest::newRow("lbl3") << QStringLiteral("lbl3") << QStringLiteral("grp1") << QRect(9, 96, 0, 0)
                          << QStringLiteral("Внутренний номер:");
    QTest::newRow("Label1") << QStringLiteral("Label1") << QStringLiteral("grp1")
                            << QRect(136, 96, 0, 0) << QStringLiteral("E-mail:");
    QTest::newRow("medt2") << QStringLiteral("medt2") << QStringLiteral("grp1")
                           << QRect(9, 115, 121, 21) << QStringLiteral("000");
    QTest::newRow("lbledt4") << QStringLiteral("lbledt4") << QStringLiteral("grp1")
                             << QRect(136, 115, 121, 21) << empty;
    QTest::newRow("lbl1") << QStringLiteral("lbl1") << QStringLiteral("grp1") << QRect(9, 142, 0, 0)
                          << QStringLiteral("Сотовый телефон:");
    QTest::newRow("CheckBox2") << QStringLiteral("CheckBox2") << QStringLiteral("grp1")
                               << QRect(136, 142, 121, 17) << QStringLiteral("Дополнительный:");
    QTest::newRow("medt1") << QStringLiteral("medt1") << QStringLiteral("grp1")
                           << QRect(9, 161, 121, 21) << noPhone;
    QTest::newRow("MaskEdit1") << QStringLiteral("MaskEdit1") << QStringLiteral("grp1")
                               << QRect(136, 161, 121, 21) << noPhone;
    QTest::newRow("CheckBox1") << QStringLiteral("CheckBox1") << QStringLiteral("grp1")
                               << QRect(9, 188, 192, 17)
                               << QStringLiteral("Сгенерировать файлы подписи");
    QTest::newRow("Image1") << QStringLiteral("Image1") << QStringLiteral("grp1")
                            << QRect(9, 248, 32, 32) << empty;
    QTest::newRow("lbl2") << QStringLiteral("lbl2") << QStringLiteral("grp1")
                          << QRect(86, 262, 0, 0) << QStringLiteral("Шаблон:");
    QTest::newRow("cbb1") << QStringLiteral("cbb1") << QStringLiteral("grp1")
                          << QRect(136, 259, 121, 21) << QStringLiteral("cbb1");
}

void TestForm1::controlsAreLaidOutAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    const auto form = makeForm();
    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (geometry.isEmpty()) {
        QCOMPARE(widget->pos(), geometry.topLeft());
        QCOMPARE(widget->size(), widget->sizeHint());
    } else {
        QCOMPARE(widget->geometry(), geometry);
    }
    QCOMPARE(captionOf(widget), caption);
}

void TestForm1::windowFrame()
{
    const auto form = makeForm();
    QCOMPARE(form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Кварелин v0.6"));
    // 578 × 289 of controls inside a 5-pixel border; the size cannot be changed.
    QCOMPARE(form->ClientArea->geometry(), QRect(5, 5, 578, 289));
    QCOMPARE(form->minimumSize(), QSize(588, 299));
    QCOMPARE(form->maximumSize(), QSize(588, 299));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(form->font().pointSize(), 8);
    QCOMPARE(QApplication::focusWidget(), form->lbledt1);
    QVERIFY(form->Image1->focusPolicy() == Qt::NoFocus);
    QVERIFY(!form->Image1->pixmap().isNull());
    QVERIFY(form->Image1->pixmap().hasAlphaChannel());
}

void TestForm1::labelsStandAboveTheirFields()
{
    const auto form = makeForm();
    for (TLabeledEdit* edit : {form->lbledt1, form->lbledt2}) {
        QLabel* label = edit->editLabel();
        QCOMPARE(label->parentWidget(), edit->parentWidget());
        QCOMPARE(label->x(), edit->x());
        QCOMPARE(label->geometry().bottom() + 1 + 3, edit->y());
    }
    QCOMPARE(form->lbledt1->editLabel()->text(), QStringLiteral("ФИО:"));
    QCOMPARE(form->lbledt2->editLabel()->text(), QStringLiteral("Должность:"));
}

void TestForm1::tabOrder()
{
    const auto form = makeForm();
    // The browser pane keeps Tab for its page, so the round ends there.
    QStringList visited{controlName(QApplication::focusWidget())};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << controlName(QApplication::focusWidget());
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("lbledt1"), QStringLiteral("lbledt2"),
                                   QStringLiteral("medt2"), QStringLiteral("lbledt4"),
                                   QStringLiteral("medt1"), QStringLiteral("CheckBox2"),
                                   QStringLiteral("MaskEdit1"), QStringLiteral("CheckBox1"),
                                   QStringLiteral("cbb1"), QStringLiteral("WebBrowser1")}));
}

void TestForm1::listsTemplates_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("listed");

    QTest::newRow("two templates")
        << QStringList{QStringLiteral("a_template.htm"), QStringLiteral("b_template.htm")}
        << QStringList()
        << QStringList{QStringLiteral("a_template.htm"), QStringLiteral("b_template.htm")};
    QTest::newRow("none") << QStringList{QStringLiteral("notes.htm"),
                                         QStringLiteral("template.html")}
                          << QStringList() << QStringList();
    QTest::newRow("a matching folder is not listed")
        << QStringList{QStringLiteral("a_template.htm")}
        << QStringList{QStringLiteral("old_template.htm")}
        << QStringList{QStringLiteral("a_template.htm")};
    // Regression test: the selector kept "cbb1" although the search had found an entry.
    QTest::newRow("only a matching folder")
        << QStringList() << QStringList{QStringLiteral("old_template.htm")} << QStringList();
    QTest::newRow("letter case ignored")
        << QStringList{QStringLiteral("SALES_TEMPLATE.HTM")} << QStringList()
        << QStringList{QStringLiteral("SALES_TEMPLATE.HTM")};
    QTest::newRow("hidden file listed")
        << QStringList{QStringLiteral(".hidden_template.htm")} << QStringList()
        << QStringList{QStringLiteral(".hidden_template.htm")};
}

void TestForm1::listsTemplates()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, listed);

    for (const QString& file : files)
        QVERIFY(writeBytes(m_dir->filePath(file), TemplateBytes));
    for (const QString& folder : folders)
        QVERIFY(QDir(m_dir->path()).mkdir(folder));

    const auto form = makeForm();
    QStringList items;
    for (int i = 0; i < form->cbb1->count(); ++i)
        items << form->cbb1->itemText(i);
    // The file system decides the order; the first one it gives is selected.
    QStringList sorted = items;
    sorted.sort();
    QCOMPARE(sorted, listed);
    // With entries found but none listed the selector is emptied; with none found it keeps
    // its initial text.
    const QString expectedText = !listed.isEmpty()   ? items.value(0)
                                 : folders.isEmpty() ? QStringLiteral("cbb1")
                                                     : QString();
    QCOMPARE(form->cbb1->currentText(), expectedText);
    QCOMPARE(m_errors, QStringList());
}

void TestForm1::startupPreviewShowsTheFirstTemplate()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    const auto form = makeForm();
    QCOMPARE(form->WebBrowser1->url(),
             QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("a_template.htm"))));

    // With nothing listed, the pane is pointed at "cbb1", which does not exist.
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("a_template.htm"))));
    const auto empty = makeForm();
    QCOMPARE(empty->WebBrowser1->url(),
             QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("cbb1"))));
    QCOMPARE(m_errors, QStringList());
}

void TestForm1::clickWritesThePreviewAndShowsIt()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    const auto form = makeForm();
    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);

    const QString preview = m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm"));
    QCOMPARE(readBytes(preview), QByteArray("\xEF\xBB\xBF<html><body><b>")
                                     + QStringLiteral("Иванов Иван").toUtf8()
                                     + "</b></body></html>\r\n");
    QCOMPARE(form->WebBrowser1->url(), QUrl::fromLocalFile(preview));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices, QStringList());
}

void TestForm1::typedTemplateNameIsLoaded()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    QVERIFY(
        writeBytes(m_dir->filePath(QStringLiteral("other.htm")), "\xEF\xBB\xBFother %username%"));
    const auto form = makeForm();
    form->cbb1->lineEdit()->selectAll();
    QTest::keyClicks(form->cbb1->lineEdit(), QStringLiteral("other.htm"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("DefaultSign.htm"))),
             QByteArray("\xEF\xBB\xBFother \r\n"));
}

// The message is in the window's language, Russian, though the tests run under LANG=C.UTF-8,
// and so is the reason Qt gives for it.
void TestForm1::missingTemplateIsReported()
{
    const auto form = makeForm();  // nothing listed: the selector reads "cbb1"
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    // The message keeps the form it always had; only its reason is the system's.
    QCOMPARE(m_errors, QStringList{QStringLiteral("Cannot open file \"")
                                   + m_dir->filePath(QStringLiteral("cbb1"))
                                   + QStringLiteral("\". Файл или каталог не существует.")});
    QCOMPARE(folderEntries(m_dir->path()), QStringList());
    QCOMPARE(form->WebBrowser1->url(),
             QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("cbb1"))));
}

// What LibreOffice did wrong reaches the window's error report in Russian, whatever the
// locale. A real office that fails on a file cannot be had on demand: a stand-in on the PATH
// ends as a crashing one does.
void TestForm1::converterFailureIsReportedInRussian()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("bin")));
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("bin/soffice")), "#!/bin/sh\nexit 3\n"));
    QVERIFY(QFile::setPermissions(m_dir->filePath(QStringLiteral("bin/soffice")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString folder = m_dir->filePath(QStringLiteral("appdata/Microsoft/Signatures/"));
    QVERIFY(QDir().mkpath(folder));
    ScopedEnv path("PATH", m_dir->filePath(QStringLiteral("bin")).toUtf8() + ':' + qgetenv("PATH"));
    ScopedEnv appData("APPDATA", m_dir->filePath(QStringLiteral("appdata")).toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    const auto form = makeForm();
    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    form->CheckBox1->setChecked(true);
    QTest::mouseClick(form->Image1, Qt::LeftButton);

    QCOMPARE(m_notices, QStringList());
    QCOMPARE(m_errors,
             QStringList{QStringLiteral("LibreOffice завершается с кодом 3 на файле «%1», даже "
                                        "когда его разметка упрощена, и RTF из него не создан.")
                             .arg(folder + QStringLiteral("Ivanov_Ivan_tmp.htm"))});
}

void TestForm1::onlyAFullClickRunsOnce()
{
    // Each run that cannot write its preview copy says so once: the notices count runs.
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("DefaultSign.htm")));
    const auto form = makeForm();

    QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(m_notices.size(), 0);

    // A double-click as the window system delivers it: press, release, double-click, release.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(
            type, QPointF(5, 5), form->Image1->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Image1, &event);
    }
    QCOMPARE(m_notices, QStringList{QStringLiteral("Ошибка записи временного файла!")});
    QCOMPARE(QApplication::focusWidget(), form->lbledt1);  // the icon takes no focus
}

void TestForm1::incompletePhoneStillReachesTheRun()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")),
                       "\xEF\xBB\xBF[%phone_mobile%] [%phone_int%]"));
    const auto form = makeForm();
    form->medt1->setFocus();
    QTest::keyClicks(form->medt1, QStringLiteral("912"));
    // The icon takes no focus, so the half-typed number is not checked and goes in as read.
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("DefaultSign.htm"))),
             QByteArray("\xEF\xBB\xBF[+7 912") + QByteArray(10, ' ') + "] [%phone_int%]\r\n");
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(QApplication::focusWidget(), form->medt1);
}

// Regression test: a close request during the wait for LibreOffice ended the event loop
// under the run, which then spun until its time limit and lost the RTF.
void TestForm1::closingDuringARunWaitsForIt()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("appdata/Microsoft/Signatures")));
    ScopedEnv appData("APPDATA", m_dir->filePath(QStringLiteral("appdata")).toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    const auto form = makeForm();
    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    form->CheckBox1->setChecked(true);

    QTimer::singleShot(50, form.get(), [&form] { form->close(); });
    QTest::mouseClick(form->Image1, Qt::LeftButton);

    QCOMPARE(m_errors, QStringList());
    QVERIFY(form->isVisible());
    const QString folder = m_dir->filePath(QStringLiteral("appdata/Microsoft/Signatures/"));
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
    QVERIFY(form->close());  // once the run is over the window closes as usual
}

// The pane shows a template as a mail program would: its scripts do not run, no address
// it names hears of the preview, the page stays where the window put it, and a picture
// beside the template still shows; a remote one shows as missing.
void TestForm1::previewRunsNoScriptAndFetchesNothing()
{
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    QStringList requests;
    connect(&listener, &QTcpServer::newConnection, &listener, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            socket->waitForReadyRead(1000);
            requests << QString::fromLatin1(socket->readLine().trimmed());
            socket->close();
        }
    });
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(m_dir->filePath(QStringLiteral("logo.png"))));
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("other.htm")), "<p>another file</p>"));
    const QString page = QStringLiteral(
        "<html><head><meta http-equiv=\"refresh\" content=\"0; url=other.htm\">"
        "<link rel=\"stylesheet\" href=\"%1style.css\">"
        "<style>@import url(%1import.css); body { background: url(%1background.png) }</style>"
        "<script src=\"%1script.js\"></script>"
        "<script>document.title = 'script ran'; new Image().src = '%1beacon.gif';</script>"
        "</head><body><img src=\"logo.png\"><img src=\"%1logo.png\">"
        "<iframe src=\"%1frame.htm\"></iframe><b>%username%</b></body></html>");
    const QString templatePath = m_dir->filePath(QStringLiteral("a_template.htm"));
    QVERIFY(writeBytes(templatePath, "\xEF\xBB\xBF" + page.arg(remote).toUtf8()));

    const auto form = makeForm();
    const QString shown = QUrl::fromLocalFile(templatePath).toString();
    QTRY_COMPARE_WITH_TIMEOUT(
        pageValue(form->WebBrowser1,
                  QStringLiteral("document.readyState === 'complete' ? document.URL : ''"))
            .toString(),
        shown, 30000);
    QCOMPARE(pageValue(form->WebBrowser1, QStringLiteral("document.images[0].naturalWidth")),
             QVariant(40));
    QCOMPARE(pageValue(form->WebBrowser1, QStringLiteral("document.images[1].naturalWidth")),
             QVariant(0));
    QCOMPARE(pageValue(form->WebBrowser1, QStringLiteral("document.title")), QVariant(QString()));
    // Time for a refresh, or a late request, to come.
    QTest::qWait(1500);
    QCOMPARE(form->WebBrowser1->url().toString(), shown);
    QCOMPARE(requests, QStringList());
}

// A run that has to wait for the signature folder shows the busy cursor meanwhile.
void TestForm1::busyCursorWhileTheFolderIsHeld()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    const QString folder = m_dir->filePath(QStringLiteral("appdata/Microsoft/Signatures/"));
    QVERIFY(QDir().mkpath(folder));
    ScopedEnv appData("APPDATA", m_dir->filePath(QStringLiteral("appdata")).toUtf8());
    ScopedEnv cache("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    // The folder is held by a program that is running: this one, under its own name.
    const QString lock = folder + QStringLiteral(".kvarelin.lock");
    QVERIFY(writeBytes(lock,
                       QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                           + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
                           + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'));
    const auto form = makeForm();
    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    form->CheckBox1->setChecked(true);

    // The lock goes once the cursor shows; should it never show, after a minute all the same.
    std::optional<Qt::CursorShape> during;
    QTimer watch;
    connect(&watch, &QTimer::timeout, form.get(), [&] {
        if (const QCursor* cursor = QGuiApplication::overrideCursor()) {
            during = cursor->shape();
            QFile::remove(lock);
            watch.stop();
        }
    });
    watch.start(0);
    std::promise<void> clicked;
    const auto backstop = std::async(std::launch::async, [&lock, done = clicked.get_future()] {
        if (done.wait_for(std::chrono::minutes(1)) == std::future_status::timeout)
            QFile::remove(lock);
    });
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    clicked.set_value();

    QCOMPARE(during, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
}

// Started from the menu: the current directory is the home folder, which holds no
// template. The window then offers the installed ones, the user's own first, and keeps
// its preview copies out of the home folder.
void TestForm1::startedFromTheMenuListsTheInstalledTemplates()
{
    const QString home = m_dir->filePath(QStringLiteral("home"));
    const QString admin = m_dir->filePath(QStringLiteral("usr/local/share/kvarelin/templates"));
    const QString package = m_dir->filePath(QStringLiteral("usr/share/kvarelin/templates"));
    for (const QString& folder : {home, admin, package})
        QVERIFY(QDir().mkpath(folder));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QVERIFY(logo.save(admin + QStringLiteral("/logo.png")));
    QVERIFY(writeBytes(admin + QStringLiteral("/company_template.htm"),
                       "\xEF\xBB\xBF<html><head></head><body><img src=\"logo.png\"> "
                       "<b>%username%</b></body></html>"));
    QVERIFY(writeBytes(package + QStringLiteral("/company_template.htm"), TemplateBytes));
    QVERIFY(writeBytes(package + QStringLiteral("/classic_template.htm"), TemplateBytes));
    const ScopedCurrentDir cwd(home);
    const ScopedEnv homeVariable("HOME", home.toUtf8());
    const ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    const ScopedEnv dataDirs("XDG_DATA_DIRS",
                             (m_dir->filePath(QStringLiteral("usr/local/share")) + u':'
                              + m_dir->filePath(QStringLiteral("usr/share")))
                                 .toUtf8());
    const QString cache = m_dir->filePath(QStringLiteral("cache"));
    const ScopedEnv cacheHome("XDG_CACHE_HOME", cache.toUtf8());

    const auto form = makeForm();
    QStringList items;
    for (int i = 0; i < form->cbb1->count(); ++i)
        items << form->cbb1->itemText(i);
    QCOMPARE(items, (QStringList{QStringLiteral("company_template.htm"),
                                 QStringLiteral("classic_template.htm")}));
    QCOMPARE(form->cbb1->currentText(), QStringLiteral("company_template.htm"));
    QCOMPARE(form->WebBrowser1->url(),
             QUrl::fromLocalFile(admin + QStringLiteral("/company_template.htm")));
    QVERIFY(picturesShown(form->WebBrowser1));

    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    const QString preview = cache + QStringLiteral("/kvarelin/preview/Ivanov_Ivan.htm");
    QCOMPARE(form->WebBrowser1->url(), QUrl::fromLocalFile(preview));
    QVERIFY(readBytes(preview).contains(QStringLiteral("Иванов Иван").toUtf8()));
    QVERIFY(picturesShown(form->WebBrowser1));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices, QStringList());
    QCOMPARE(folderEntries(home), QStringList());
}

// A Linux desktop has no APPDATA: the set goes to the program's own folder, made for it,
// without the folder message; a mail program set up for the user then gets it, and the
// window says in one notice what became of it in each.
void TestForm1::withoutAppDataTheSetGoesToTheDataFolderAndTheMailClients()
{
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("a_template.htm")), TemplateBytes));
    const QString home = m_dir->filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    const ScopedEnv appData("APPDATA", std::nullopt);
    const ScopedEnv homeVariable("HOME", home.toUtf8());
    const ScopedEnv dataHome("XDG_DATA_HOME", std::nullopt);
    const ScopedEnv configHome("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv cacheHome("XDG_CACHE_HOME", m_dir->filePath(QStringLiteral("cache")).toUtf8());
    const auto form = makeForm();
    form->lbledt1->setText(QStringLiteral("Иванов Иван"));
    form->lbledt4->setText(QStringLiteral("ivanov@example.ru"));
    form->CheckBox1->setChecked(true);

    // No mail program set up: the set alone, and no notice.
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    const QString folder = home + QStringLiteral("/.local/share/kvarelin/signatures");
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices, QStringList());

    // Thunderbird with the address, Evolution without it.
    const QString profile = home + QStringLiteral("/.thunderbird/abc.default");
    QVERIFY(QDir().mkpath(profile));
    QVERIFY(writeBytes(home + QStringLiteral("/.thunderbird/profiles.ini"),
                       "[Profile0]\nName=default\nIsRelative=1\nPath=abc.default\n"));
    QVERIFY(writeBytes(profile + QStringLiteral("/prefs.js"),
                       "user_pref(\"mail.account.account1.identities\", \"id1\");\n"
                       "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
                       "user_pref(\"mail.identity.id1.useremail\", \"Ivanov@example.ru\");\n"));
    const QString sources = home + QStringLiteral("/.config/evolution/sources");
    QVERIFY(QDir().mkpath(sources));
    QVERIFY(writeBytes(sources + QStringLiteral("/a1.source"),
                       "[Data Source]\nDisplayName=Petrov\n\n"
                       "[Mail Identity]\nAddress=petrov@example.ru\n"));
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices,
             QStringList{QStringLiteral(
                 "Thunderbird: подпись подключена для адреса ivanov@example.ru (default).\n"
                 "Evolution: подпись не подключена: нет учётной записи с адресом "
                 "ivanov@example.ru.")});
    // The profile's own copy, made for pasting, of the set's .htm.
    QVERIFY(readBytes(profile + QStringLiteral("/prefs.js"))
                .contains("user_pref(\"mail.identity.id1.sig_file\", \"" + profile.toUtf8()
                          + "/kvarelin-signatures/Ivanov_Ivan.htm\");"));
}

int main(int argc, char* argv[])
{
    prepareBrowserEngine();
    QApplication app(argc, argv);
    const WindowLanguage language;  // as the program's main() does
    TestForm1 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form1.moc"
