#include "browserengine.h"
#include "clickableimage.h"
#include "clirun.h"
#include "codepage.h"
#include "errorreport.h"
#include "labelededit.h"
#include "renderedpage.h"
#include "rtftext.h"
#include "slapdserver.h"
#include "testsupport.h"
#include "textbuffer.h"
#include "tform1.h"
#include "windowlanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The signature comes out whole whichever way it is made (the window, generate, a staff
// list, the directory): values that look like markup stay text, letters a template's code
// page lacks still show, and a picture that cannot be taken along is said. Everything is
// read back as a reader gets it: the HTML through the real browser engine, the plain text,
// and the RTF LibreOffice made.

namespace {

const QString Name = QStringLiteral("Иванов Иван");
const QString Position = QStringLiteral("Инженер <QA> & тестирование");
const QString Email = QStringLiteral("\"Кавычки\" R&D");

const QByteArray Template = "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body>\r\n"
                            "<p><b>%username%</b></p><p>%position%</p>\r\n"
                            "<p><a href=\"mailto:office@example.ru\">%email%</a></p>\r\n"
                            "</body></html>\r\n";

QString fixture(const QString& name)
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + name;
}

// The program's caches, its LibreOffice profiles among them, in one folder for the run.
QProcessEnvironment cliEnvironment()
{
    static const QTemporaryDir cache;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    environment.remove(QStringLiteral("KVARELIN_LDAP_PASSWORD"));
    return environment;
}

CliRun runCli(const QStringList& arguments, const QString& folder)
{
    return runProgram(QStringLiteral(KVARELIN_CLI), arguments, folder, cliEnvironment());
}

QStringList warnings(const QString& err)
{
    return err.split(u'\n').filter(QRegularExpression(QStringLiteral("^warning: ")));
}

}  // namespace

class TestWholeSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void valuesStayText_data();
    void valuesStayText();
    void westernTemplateKeepsACyrillicName();
    void windowTellsOfAMissingPicture();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // The set written from the values: its folder.
    QString writeFromWindow(const QString& templateName);

    std::unique_ptr<SlapdServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_notices;
    QStringList m_errors;
};

void TestWholeSignature::initTestCase()
{
    // The directory's person; mail takes only ASCII, so the e-mail value comes from the
    // description (--map email=description).
    const QString people = QStringLiteral("ou=people,") + SlapdServer::suffix();
    m_server = std::make_unique<SlapdServer>(
        QList<LdapEntry>{{people,
                          {{QStringLiteral("objectClass"), "organizationalUnit"},
                           {QStringLiteral("ou"), "people"}}},
                         {QStringLiteral("uid=ivanov,") + people,
                          {{QStringLiteral("objectClass"), "inetOrgPerson"},
                           {QStringLiteral("uid"), "ivanov"},
                           {QStringLiteral("cn"), Name.toUtf8()},
                           {QStringLiteral("sn"), "Иванов"},
                           {QStringLiteral("displayName"), Name.toUtf8()},
                           {QStringLiteral("title"), Position.toUtf8()},
                           {QStringLiteral("description"), Email.toUtf8()}}}},
        SlapdServer::Options{});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
}

void TestWholeSignature::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(writeBytes(path(QStringLiteral("office_template.htm")), Template));
    m_notices.clear();
    m_errors.clear();
    recordNoticesForTests([this](const QString& text) { m_notices << text; });
    recordErrorReportsForTests([this](const QString& text) { m_errors << text; });
}

void TestWholeSignature::cleanup()
{
    recordNoticesForTests({});
    recordErrorReportsForTests({});
}

QString TestWholeSignature::writeFromWindow(const QString& templateName)
{
    const ScopedCurrentDir cwd(m_dir->path());
    const ScopedEnv appData("APPDATA", path(QStringLiteral("window")).toUtf8());
    const ScopedEnv cache("XDG_CACHE_HOME",
                          cliEnvironment().value(QStringLiteral("XDG_CACHE_HOME")).toUtf8());
    const QString folder = path(QStringLiteral("window/Microsoft/Signatures/"));
    QDir().mkpath(folder);
    TForm1 form;
    form.show();
    form.lbledt1->setText(Name);
    form.lbledt2->setText(Position);
    form.lbledt4->setText(Email);
    form.cbb1->setCurrentText(templateName);
    form.CheckBox1->setChecked(true);
    QTest::mouseClick(form.Image1, Qt::LeftButton);
    return folder;
}

void TestWholeSignature::valuesStayText_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("window") << QStringLiteral("window");
    QTest::newRow("generate") << QStringLiteral("generate");
    QTest::newRow("staff list") << QStringLiteral("staff list");
    QTest::newRow("directory") << QStringLiteral("directory");
}

// Regression test: "<QA>" was taken for a tag and vanished, and "&", '"' went into the
// markup as they stood.
void TestWholeSignature::valuesStayText()
{
    QFETCH(QString, source);

    const QStringList templateOption{QStringLiteral("--template"),
                                     QStringLiteral("office_template.htm")};
    QString folder = path(QStringLiteral("out/"));
    CliRun run;
    if (source == QStringLiteral("window")) {
        folder = writeFromWindow(QStringLiteral("office_template.htm"));
        QCOMPARE(m_notices, QStringList());
        QCOMPARE(m_errors, QStringList());
    } else if (source == QStringLiteral("generate")) {
        QVERIFY(QDir().mkpath(folder));
        run = runCli(QStringList{QStringLiteral("generate"), QStringLiteral("--name"), Name,
                                 QStringLiteral("--position"), Position, QStringLiteral("--email"),
                                 Email, QStringLiteral("--files"), QStringLiteral("--no-open"),
                                 QStringLiteral("--signature-folder"), folder}
                         + templateOption,
                     m_dir->path());
    } else if (source == QStringLiteral("staff list")) {
        // As a spreadsheet writes the quotes: the cell quoted, each quote doubled.
        QVERIFY(writeBytes(path(QStringLiteral("staff.csv")),
                           "full_name,position,email\n" + Name.toUtf8() + ",\"" + Position.toUtf8()
                               + "\",\"\"\"Кавычки\"\" R&D\"\n"));
        run = runCli(QStringList{QStringLiteral("batch"), QStringLiteral("staff.csv"),
                                 QStringLiteral("--out"), folder}
                         + templateOption,
                     m_dir->path());
    } else {
        run = runCli(QStringList{QStringLiteral("batch"), QStringLiteral("--directory"),
                                 m_server->url(), QStringLiteral("--base"), SlapdServer::suffix(),
                                 QStringLiteral("--map"), QStringLiteral("email=description"),
                                 QStringLiteral("--out"), folder}
                         + templateOption,
                     m_dir->path());
    }
    if (source != QStringLiteral("window")) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(warnings(run.err), QStringList());
    }

    const QString base = folder + QStringLiteral("Ivanov_Ivan");
    RenderedPage page(base + QStringLiteral(".htm"));
    QVERIFY(page.isLoaded());
    const QString shown = page.text();
    const QString text = QString::fromUtf8(readBytes(base + QStringLiteral(".txt")));
    const QString rtf = rtfText(readBytes(base + QStringLiteral(".rtf")));
    for (const QString& value : {Name, Position, Email}) {
        QVERIFY2(shown.contains(value), qPrintable(value + QStringLiteral(" shown as: ") + shown));
        QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" in: ") + text));
        QVERIFY2(rtf.contains(value), qPrintable(value + QStringLiteral(" in: ") + rtf));
    }
}

// Regression test: in a template Western Word saved (Windows-1252, declared in its HTML) a
// Cyrillic name came out as "?????? ????" in every file, without a word.
void TestWholeSignature::westernTemplateKeepsACyrillicName()
{
    QVERIFY(QFile::copy(fixture(QStringLiteral("western_cp1252_template.htm")),
                        path(QStringLiteral("western_template.htm"))));
    const QString folder = path(QStringLiteral("out/"));
    QVERIFY(QDir().mkpath(folder));
    const CliRun run =
        runCli({QStringLiteral("generate"), QStringLiteral("--template"),
                QStringLiteral("western_template.htm"), QStringLiteral("--name"), Name,
                QStringLiteral("--position"), QStringLiteral("Directeur général"),
                QStringLiteral("--internal"), QStringLiteral("045"), QStringLiteral("--files"),
                QStringLiteral("--no-open"), QStringLiteral("--signature-folder"), folder},
               m_dir->path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString base = folder + QStringLiteral("Ivanov_Ivan");
    QCOMPARE(warnings(run.err),
             QStringList{QStringLiteral("warning: ") + base
                         + QStringLiteral(".txt: the plain text has \"Иванов Иван\" as \"?????? "
                                          "????\": its code page windows-1252 lacks those "
                                          "letters")});

    // The HTML stays in its declared code page, the name in character references.
    const QByteArray html = readBytes(base + QStringLiteral(".htm"));
    QVERIFY(html.contains("&#1048;&#1074;&#1072;&#1085;&#1086;&#1074; &#1048;&#1074;"));
    QVERIFY(html.contains("Directeur g\xE9n\xE9ral"));
    QCOMPARE(readBytes(path(QStringLiteral("Ivanov_Ivan.htm"))), html);  // the preview copy
    RenderedPage page(base + QStringLiteral(".htm"));
    QVERIFY(page.isLoaded());
    QVERIFY2(page.text().contains(Name + QStringLiteral(" – Directeur général")),
             qPrintable(page.text()));
    QVERIFY2(rtfText(readBytes(base + QStringLiteral(".rtf"))).contains(Name),
             qPrintable(rtfText(readBytes(base + QStringLiteral(".rtf")))));
    QVERIFY(readBytes(base + QStringLiteral(".txt")).contains("?????? ???? \x96 Directeur"));

    // A batch warns of the row's value as well.
    QVERIFY(writeBytes(path(QStringLiteral("staff.csv")),
                       "full_name,position,internal\n" + Name.toUtf8() + ",Directeur,045\n"));
    const CliRun batch =
        runCli({QStringLiteral("batch"), QStringLiteral("staff.csv"), QStringLiteral("--template"),
                QStringLiteral("western_template.htm"), QStringLiteral("--out"), folder},
               m_dir->path());
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.err));
    QCOMPARE(warnings(batch.err), warnings(run.err));
}

// A picture the template shows that cannot be taken along: the window says so in a notice,
// and the rest of the set is written.
void TestWholeSignature::windowTellsOfAMissingPicture()
{
    QVERIFY(writeBytes(path(QStringLiteral("logo_template.htm")),
                       QByteArray(Template).replace("<b>", "<img src=\"img/logo.png\"><b>")));
    const QString folder = writeFromWindow(QStringLiteral("logo_template.htm"));
    QCOMPARE(m_errors, QStringList());
    QCOMPARE(m_notices,
             QStringList{QStringLiteral("Рисунок «img/logo.png» не найден или не читается (")
                         + path(QStringLiteral("img/logo.png"))
                         + QStringLiteral("): подпись записана без него.")});
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
}

int main(int argc, char* argv[])
{
    prepareBrowserEngine();
    QApplication app(argc, argv);
    const WindowLanguage language;  // as the window's main() does
    TestWholeSignature test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wholesignature.moc"
