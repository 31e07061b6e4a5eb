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
    const QString text = u"<p>%username%, %position%, тел. 100, внутр. %phone_int%</p>\n"
                         u"<p>%phone_mobile% %email%</p>"_qs;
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
    input.TemplateName = u"office_template.htm"_qs;
    input.FullName = fullName;
    input.Position = u"Инженер"_qs;
    input.Email = u"ivanov@example.ru"_qs;
    input.InternalNumber = u"000"_qs;
    input.Mobile = u"+7"_qs + QString(14, u' ');
    input.ExtraMobile = input.Mobile;
    return input;
}

} // namespace

class TestGenerateSignature : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void signatureFolderFollowsAppData();
    void writesThePreviewCopyAndShowsIt_data();
    void writesThePreviewCopyAndShowsIt();
    void keepsTheTemplateEncoding();
    void missingTemplateWritesNothing();
    void unwritablePreviewIsANotice();
    void refusesANameThatLeavesTheFolder_data();
    void refusesANameThatLeavesTheFolder();
    void secondRunOverwrites();
    void neverOverwritesTheTemplate();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedCurrentDir> m_cwd;
    std::unique_ptr<ScopedEnv> m_appData;
    UnreachableServices m_unreachable;
};

void TestGenerateSignature::initTestCase()
{
    CodePage::overrideSystem(CodePage::fromName("windows-1251"));
}

void TestGenerateSignature::init()
{
    m_cwd.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QDir(m_dir->path()).mkpath(u"appdata/Microsoft/Signatures"_qs);
    m_appData.reset();  // the old one restores the variable first
    m_appData = std::make_unique<ScopedEnv>("APPDATA", m_dir->filePath(u"appdata"_qs).toUtf8());
    QVERIFY(writeBytes(m_dir->filePath(u"office_template.htm"_qs), TemplateUtf16Be));
    m_cwd = std::make_unique<ScopedCurrentDir>(m_dir->path());
}

void TestGenerateSignature::signatureFolderFollowsAppData()
{
    {
        ScopedEnv appData("APPDATA", QByteArray("/home/u/.config"));
        QCOMPARE(SignatureFolder(), u"/home/u/.config/Microsoft/Signatures/"_qs);
    }
    ScopedEnv unset("APPDATA", std::nullopt);
    QCOMPARE(SignatureFolder(), u"/Microsoft/Signatures/"_qs);
}

void TestGenerateSignature::writesThePreviewCopyAndShowsIt_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("Russian name") << u"Иванов Иван"_qs << u"Ivanov_Ivan.htm"_qs;
    QTest::newRow("empty name") << QString() << u"DefaultSign.htm"_qs;
    QTest::newRow("name of spaces") << u"   "_qs << u"___.htm"_qs;
    QTest::newRow("signs only") << u"ЪЬ"_qs << u".htm"_qs;
    QTest::newRow("characters special in URLs") << u"Ли #1 %20?"_qs << u"Li_#1_%20?.htm"_qs;
}

void TestGenerateSignature::writesThePreviewCopyAndShowsIt()
{
    QFETCH(QString, fullName);
    QFETCH(QString, fileName);

    RecordingHost host;
    const QStringList written =
        GenerateSignature(inputFor(fullName), host, m_unreachable.services);

    const QString preview = m_dir->filePath(fileName);
    QCOMPARE(written, QStringList{preview});
    QVERIFY(QFile::exists(preview));
    QCOMPARE(host.notices, QStringList());
    QCOMPARE(host.urls.size(), 1);
    QVERIFY(host.urls[0].isLocalFile());
    QCOMPARE(host.urls[0].toLocalFile(), preview);
    // Only the preview copy: nothing in the signature folder.
    QCOMPARE(folderEntries(m_dir->filePath(u"appdata/Microsoft/Signatures"_qs)), QStringList());
}

void TestGenerateSignature::keepsTheTemplateEncoding()
{
    RecordingHost host;
    TSignatureInput input = inputFor(u"Иванов Иван"_qs);
    input.Mobile = u"+7 912 345 67 89"_qs;
    input.ExtraMobile = u"+7 900 1   11 22"_qs;
    input.ExtraMobileOn = true;
    GenerateSignature(input, host, m_unreachable.services);

    const QByteArray bytes = readBytes(m_dir->filePath(u"Ivanov_Ivan.htm"_qs));
    QVERIFY(bytes.startsWith("\xFE\xFF"));
    const QString text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    QCOMPARE(text, u"<p>Иванов Иван, Инженер, тел. 100</p>\r\n"
                   u"<p>+7 912 345 67 89, +7 900 1   11 22 ivanov@example.ru</p>\r\n"_qs);
}

void TestGenerateSignature::missingTemplateWritesNothing()
{
    RecordingHost host;
    TSignatureInput input = inputFor(u"Иванов Иван"_qs);
    input.TemplateName = u"typo_template.htm"_qs;
    input.MakeFiles = true;
    try {
        GenerateSignature(input, host, m_unreachable.services);
        QFAIL("a missing template gave no error");
    } catch (const ReportableError& error) {
        QCOMPARE(error.text(), u"Cannot open file \""_qs + m_dir->filePath(input.TemplateName)
                                   + u"\". No such file or directory"_qs);
    }
    QCOMPARE(folderEntries(m_dir->path()), (QStringList{u"appdata"_qs, u"office_template.htm"_qs}));
    QCOMPARE(host.urls.size(), 0);
    QCOMPARE(host.notices, QStringList());
}

void TestGenerateSignature::unwritablePreviewIsANotice()
{
    // A folder where the copy should go cannot be replaced by a file, even by root.
    QVERIFY(QDir(m_dir->path()).mkdir(u"Ivanov_Ivan.htm"_qs));
    RecordingHost host;
    const QStringList written =
        GenerateSignature(inputFor(u"Иванов Иван"_qs), host, m_unreachable.services);

    QCOMPARE(written, QStringList());
    QCOMPARE(host.notices, QStringList{u"Ошибка записи временного файла!"_qs});
    QCOMPARE(host.urls.size(), 1);
    QCOMPARE(host.urls[0].toLocalFile(), m_dir->filePath(u"Ivanov_Ivan.htm"_qs));
}

void TestGenerateSignature::refusesANameThatLeavesTheFolder_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::newRow("slash") << u"../Иванов"_qs;
    QTest::newRow("backslash") << u"a\\b"_qs;
    QTest::newRow("dot") << u"."_qs;
    QTest::newRow("dot dot") << u".."_qs;
}

void TestGenerateSignature::refusesANameThatLeavesTheFolder()
{
    QFETCH(QString, fullName);
    RecordingHost host;
    TSignatureInput input = inputFor(fullName);
    input.MakeFiles = true;
    QVERIFY_THROWS_EXCEPTION(ReportableError,
                             GenerateSignature(input, host, m_unreachable.services));
    QCOMPARE(folderEntries(m_dir->path()), (QStringList{u"appdata"_qs, u"office_template.htm"_qs}));
    QVERIFY(host.urls.isEmpty());
}

void TestGenerateSignature::secondRunOverwrites()
{
    RecordingHost host;
    TSignatureInput input = inputFor(u"Иванов Иван"_qs);
    GenerateSignature(input, host, m_unreachable.services);
    input.Position = u"Директор"_qs;
    GenerateSignature(input, host, m_unreachable.services);
    const QByteArray bytes = readBytes(m_dir->filePath(u"Ivanov_Ivan.htm"_qs));
    const QString text = QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    QVERIFY(text.contains(u"Директор"_qs));
    QVERIFY(!text.contains(u"Инженер"_qs));
}

// Regression test: the name "office template" gives the base name of the template file
// itself, and the run replaced the template with its filled copy.
void TestGenerateSignature::neverOverwritesTheTemplate()
{
    for (const bool makeFiles : {false, true}) {
        RecordingHost host;
        TSignatureInput input = inputFor(u"office template"_qs);
        input.MakeFiles = makeFiles;
        QVERIFY_THROWS_EXCEPTION(ReportableError,
                                 GenerateSignature(input, host, m_unreachable.services));
        QCOMPARE(readBytes(m_dir->filePath(u"office_template.htm"_qs)), TemplateUtf16Be);
    }
    // A template kept in the signature folder is guarded there too.
    const QString folder = m_dir->filePath(u"appdata/Microsoft/Signatures/"_qs);
    QVERIFY(writeBytes(folder + u"Ivanov_Ivan.txt"_qs, TemplateUtf16Be));
    RecordingHost host;
    TSignatureInput input = inputFor(u"Иванов Иван"_qs);
    input.TemplateName = folder + u"Ivanov_Ivan.txt"_qs;
    input.MakeFiles = true;
    QVERIFY_THROWS_EXCEPTION(ReportableError,
                             GenerateSignature(input, host, m_unreachable.services));
    QCOMPARE(readBytes(folder + u"Ivanov_Ivan.txt"_qs), TemplateUtf16Be);
    QVERIFY(!QFile::exists(m_dir->filePath(u"Ivanov_Ivan.htm"_qs)));
}

QTEST_GUILESS_MAIN(TestGenerateSignature)
#include "tst_generatesignature.moc"
