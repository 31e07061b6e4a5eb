#include "codepage.h"
#include "generatesignature.h"
#include "reportableerror.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"
#include "unreachableservices.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray TemplateUtf16Be = [] {
    const QString text =
        QStringLiteral("<p>%username%, %position%, тел. 100, внутр. %phone_int%</p>\n"
                       "<p>%phone_mobile% %email%</p>");
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}();

TSignatureInput inputFor(const QString& fullName)
{
    TSignatureInput input;
    input.TemplateName = QStringLiteral("office_template.htm");
    input.FullName = fullName;
    input.Position = QStringLiteral("Инженер");
    input.Email = QStringLiteral("ivanov@example.ru");
    input.InternalNumber = QStringLiteral("000");
    input.Mobile = QStringLiteral("+7") + QString(14, u' ');
    input.ExtraMobile = input.Mobile;
    return input;
}

}  // namespace

class TestGenerateSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void signatureFolderFollowsAppData();
    void previewAwayFromTheTemplateFindsItsPictures_data();
    void previewAwayFromTheTemplateFindsItsPictures();
    void writesThePreviewCopyAndShowsIt_data();
    void writesThePreviewCopyAndShowsIt();
    void keepsTheTemplateEncoding();
    void missingTemplateWritesNothing();
    void unwritablePreviewIsANotice();
    void refusesANameThatMakesNoFileName_data();
    void refusesANameThatMakesNoFileName();
    void secondRunOverwrites();
    void neverOverwritesTheTemplate();

private:
    std::optional<ScopedCodePage> m_codePage;  // for the whole program
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedCurrentDir> m_cwd;
    std::unique_ptr<ScopedEnv> m_appData;
    UnreachableServices m_unreachable;
};

void TestGenerateSignature::initTestCase()
{
    m_codePage.emplace("windows-1251");
}

void TestGenerateSignature::init()
{
    m_cwd.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(QStringLiteral("appdata/Microsoft/Signatures"));
    m_appData.reset();  // the old one restores the variable first
    m_appData =
        std::make_unique<ScopedEnv>("APPDATA", m_dir->filePath(QStringLiteral("appdata")).toUtf8());
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("office_template.htm")), TemplateUtf16Be));
    m_cwd = std::make_unique<ScopedCurrentDir>(m_dir->path());
}

void TestGenerateSignature::signatureFolderFollowsAppData()
{
    ScopedEnv dataHome("XDG_DATA_HOME", QByteArray("/home/u/.local/share"));
    {
        ScopedEnv appData("APPDATA", QByteArray("/home/u/.config"));
        QCOMPARE(SignatureFolder(), QStringLiteral("/home/u/.config/Microsoft/Signatures/"));
        QCOMPARE(clickFolders().makeSignatureFolder, false);
    }
    // Without APPDATA (any Linux desktop) the folder is the program's own, made when missing.
    for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), {QByteArray()}}) {
        ScopedEnv appData("APPDATA", value);
        QCOMPARE(SignatureFolder(), QStringLiteral("/home/u/.local/share/kvarelin/signatures/"));
        QCOMPARE(clickFolders().signatures, SignatureFolder());
        QCOMPARE(clickFolders().makeSignatureFolder, true);
    }
}

void TestGenerateSignature::previewAwayFromTheTemplateFindsItsPictures_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("preview");  // %1 stands for the base element

    QTest::newRow("Word: into the head")
        << QStringLiteral("<!DOCTYPE html>\n<html>\n<HEAD lang=ru>\n<img src=logo.png>")
        << QStringLiteral(
               "<!DOCTYPE html>\r\n<html>\r\n<HEAD lang=ru>%1\r\n<img src=logo.png>\r\n");
    // A base before the DOCTYPE would throw the page into quirks mode.
    QTest::newRow("no head: after <html>")
        << QStringLiteral("<!doctype html><html><body><img src=logo.png>")
        << QStringLiteral("<!doctype html><html>%1<body><img src=logo.png>\r\n");
    QTest::newRow("no html: after the DOCTYPE")
        << QStringLiteral("<!DOCTYPE html><p><img src=logo.png>")
        << QStringLiteral("<!DOCTYPE html>%1<p><img src=logo.png>\r\n");
    QTest::newRow("a fragment: first")
        << QStringLiteral("<p><img src=logo.png>") << QStringLiteral("%1<p><img src=logo.png>\r\n");
    // Only the first base counts: the template's own must stay the one.
    QTest::newRow("a base of its own is kept alone")
        << QStringLiteral("<head><base href=\"http://example.ru/\"></head>")
        << QStringLiteral("<head><base href=\"http://example.ru/\"></head>\r\n");
}

void TestGenerateSignature::previewAwayFromTheTemplateFindsItsPictures()
{
    QFETCH(QString, html);
    QFETCH(QString, preview);

    const QString templates = m_dir->filePath(QStringLiteral("шаблоны #1"));
    QVERIFY(QDir().mkpath(templates));
    QVERIFY(
        writeBytes(templates + QStringLiteral("/a_template.htm"), "\xEF\xBB\xBF" + html.toUtf8()));
    TSignatureInput input = inputFor(QStringLiteral("Иванов Иван"));
    input.TemplateName = templates + QStringLiteral("/a_template.htm");
    RecordingHost host;
    const QString cache = m_dir->filePath(QStringLiteral("cache/kvarelin/preview"));
    const RunFolders folders{SignatureFolder(), false, cache};
    QCOMPARE(GenerateSignature(input, host, m_unreachable.services, folders),
             QStringList{cache + QStringLiteral("/Ivanov_Ivan.htm")});

    const QString base = QStringLiteral("<base href=\"%1/\">")
                             .arg(QString::fromLatin1(QUrl::fromLocalFile(templates).toEncoded()));
    QCOMPARE(QString::fromUtf8(readBytes(cache + QStringLiteral("/Ivanov_Ivan.htm")).sliced(3)),
             preview.arg(base));
    QCOMPARE(host.urls,
             QList<QUrl>{QUrl::fromLocalFile(cache + QStringLiteral("/Ivanov_Ivan.htm"))});
    // Nothing beside the template, and the current directory holds no copy.
    QCOMPARE(folderEntries(templates), QStringList{QStringLiteral("a_template.htm")});
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm"))));
}

void TestGenerateSignature::writesThePreviewCopyAndShowsIt_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("Russian name") << QStringLiteral("Иванов Иван")
                                  << QStringLiteral("Ivanov_Ivan.htm");
    QTest::newRow("empty name") << QString() << QStringLiteral("DefaultSign.htm");
    QTest::newRow("name of spaces") << QStringLiteral("   ") << QStringLiteral("___.htm");
    QTest::newRow("longest name the file system takes")
        << QString(247, u'a') << QString(247, u'a') + QStringLiteral(".htm");
    QTest::newRow("characters special in URLs")
        << QStringLiteral("Ли #1 %20?") << QStringLiteral("Li_#1_%20?.htm");
}

void TestGenerateSignature::writesThePreviewCopyAndShowsIt()
{
    QFETCH(QString, fullName);
    QFETCH(QString, fileName);

    RecordingHost host;
    const QStringList written = GenerateSignature(inputFor(fullName), host, m_unreachable.services);

    const QString preview = m_dir->filePath(fileName);
    QCOMPARE(written, QStringList{preview});
    QVERIFY(QFile::exists(preview));
    QCOMPARE(host.notices, QStringList());
    QCOMPARE(host.urls.size(), 1);
    QVERIFY(host.urls[0].isLocalFile());
    QCOMPARE(host.urls[0].toLocalFile(), preview);
    // Only the preview copy: nothing in the signature folder.
    QCOMPARE(folderEntries(m_dir->filePath(QStringLiteral("appdata/Microsoft/Signatures"))),
             QStringList());
}

void TestGenerateSignature::keepsTheTemplateEncoding()
{
    RecordingHost host;
    TSignatureInput input = inputFor(QStringLiteral("Иванов Иван"));
    input.Mobile = QStringLiteral("+7 912 345 67 89");
    input.ExtraMobile = QStringLiteral("+7 900 1   11 22");
    input.ExtraMobileOn = true;
    GenerateSignature(input, host, m_unreachable.services);

    const QByteArray bytes = readBytes(m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm")));
    QVERIFY(bytes.startsWith("\xFE\xFF"));
    const QString text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    QCOMPARE(text,
             QStringLiteral("<p>Иванов Иван, Инженер, тел. 100</p>\r\n"
                            "<p>+7 912 345 67 89, +7 900 1   11 22 ivanov@example.ru</p>\r\n"));
}

void TestGenerateSignature::missingTemplateWritesNothing()
{
    RecordingHost host;
    TSignatureInput input = inputFor(QStringLiteral("Иванов Иван"));
    input.TemplateName = QStringLiteral("typo_template.htm");
    input.MakeFiles = true;
    try {
        GenerateSignature(input, host, m_unreachable.services);
        QFAIL("a missing template gave no error");
    } catch (const ReportableError& error) {
        QCOMPARE(error.text(), QStringLiteral("Cannot open file \"")
                                   + m_dir->filePath(input.TemplateName)
                                   + QStringLiteral("\". No such file or directory"));
    }
    QCOMPARE(folderEntries(m_dir->path()),
             (QStringList{QStringLiteral("appdata"), QStringLiteral("office_template.htm")}));
    QCOMPARE(host.urls.size(), 0);
    QCOMPARE(host.notices, QStringList());
}

void TestGenerateSignature::unwritablePreviewIsANotice()
{
    // A folder where the copy should go cannot be replaced by a file, even by root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ivanov_Ivan.htm")));
    RecordingHost host;
    const QStringList written =
        GenerateSignature(inputFor(QStringLiteral("Иванов Иван")), host, m_unreachable.services);

    QCOMPARE(written, QStringList());
    QCOMPARE(host.notices, QStringList{QStringLiteral("Ошибка записи временного файла!")});
    QCOMPARE(host.urls.size(), 1);
    QCOMPARE(host.urls[0].toLocalFile(), m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm")));
}

void TestGenerateSignature::refusesANameThatMakesNoFileName_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::newRow("slash") << QStringLiteral("../Иванов");
    QTest::newRow("backslash") << QStringLiteral("a\\b");
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    // Regression test: these wrote hidden files named ".htm" and ".txt".
    QTest::newRow("hard and soft signs only") << QStringLiteral("ЪЬ");
    // "_tmp.htm" makes this one byte too long for the file system.
    QTest::newRow("too long") << QString(248, u'a');
    QTest::newRow("too long in bytes, not in letters") << QString(124, QChar(0x0456));
}

void TestGenerateSignature::refusesANameThatMakesNoFileName()
{
    QFETCH(QString, fullName);
    RecordingHost host;
    TSignatureInput input = inputFor(fullName);
    input.MakeFiles = true;
    QVERIFY_THROWS_EXCEPTION(ReportableError,
                             GenerateSignature(input, host, m_unreachable.services));
    QCOMPARE(folderEntries(m_dir->path()),
             (QStringList{QStringLiteral("appdata"), QStringLiteral("office_template.htm")}));
    QVERIFY(host.urls.isEmpty());
}

void TestGenerateSignature::secondRunOverwrites()
{
    RecordingHost host;
    TSignatureInput input = inputFor(QStringLiteral("Иванов Иван"));
    GenerateSignature(input, host, m_unreachable.services);
    input.Position = QStringLiteral("Директор");
    GenerateSignature(input, host, m_unreachable.services);
    const QByteArray bytes = readBytes(m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm")));
    const QString text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    QVERIFY(text.contains(QStringLiteral("Директор")));
    QVERIFY(!text.contains(QStringLiteral("Инженер")));
}

// Regression test: the name "office template" gives the base name of the template file
// itself, and the run replaced the template with its filled copy.
void TestGenerateSignature::neverOverwritesTheTemplate()
{
    for (const bool makeFiles : {false, true}) {
        RecordingHost host;
        TSignatureInput input = inputFor(QStringLiteral("office template"));
        input.MakeFiles = makeFiles;
        QVERIFY_THROWS_EXCEPTION(ReportableError,
                                 GenerateSignature(input, host, m_unreachable.services));
        QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("office_template.htm"))),
                 TemplateUtf16Be);
    }
    // A template kept in the signature folder is guarded there too.
    const QString folder = m_dir->filePath(QStringLiteral("appdata/Microsoft/Signatures/"));
    QVERIFY(writeBytes(folder + QStringLiteral("Ivanov_Ivan.txt"), TemplateUtf16Be));
    RecordingHost host;
    TSignatureInput input = inputFor(QStringLiteral("Иванов Иван"));
    input.TemplateName = folder + QStringLiteral("Ivanov_Ivan.txt");
    input.MakeFiles = true;
    QVERIFY_THROWS_EXCEPTION(ReportableError,
                             GenerateSignature(input, host, m_unreachable.services));
    QCOMPARE(readBytes(folder + QStringLiteral("Ivanov_Ivan.txt")), TemplateUtf16Be);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm"))));
}

QTEST_GUILESS_MAIN(TestGenerateSignature)
#include "tst_generatesignature.moc"
