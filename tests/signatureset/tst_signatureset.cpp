#include "browsertestmain.h"
#include "codepage.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "reportableerror.h"
#include "rtftext.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening a file manager during tests would only litter the desktop; the run's call is
// what matters here.
class RecordingFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString& folder) override { opened << folder; }
    QStringList opened;
};

const QString TemplateText =
    QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n"
                   "<p><b>%username%</b><br>%position%</p>\n"
                   "<div>Тел.: 100, внутр. %phone_int% &amp; моб. %phone_mobile%</div>\n"
                   "<div>%email%</div></body></html>\n");

const QString FramesetText = QStringLiteral(
    "<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"><frame src=\"b.htm\"></frameset>"
    "<!-- %username% --></html>");

QString signatureFolder(const QTemporaryDir& dir)
{
    return dir.filePath(QStringLiteral("appdata/Microsoft/Signatures/"));
}

}  // namespace

class TestSignatureSet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void writesTheWholeSet();
    void missingFolderShowsTheMessageThenTheConverterError();
    void missingWordProcessorLeavesTheTemporaryCopy();
    void failedTextConversionStillMakesTheRtf();
    void hangingConverterIsStopped();

private:
    std::optional<ScopedCodePage> m_codePage;  // for the whole program
    TSignatureInput input(bool makeFiles = true) const;
    QStringList runExpectingError(SignatureServices& services, QString* errorText);

    QTemporaryDir m_profile;  // one warm LibreOffice profile for every case
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedCurrentDir> m_cwd;
    std::unique_ptr<ScopedEnv> m_appData;
    RecordingHost m_host;
    RecordingFolderOpener m_opener;
    WebEnginePlainTextConverter m_plainText;
};

void TestSignatureSet::initTestCase()
{
    m_codePage.emplace("UTF-8");
}

void TestSignatureSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(signatureFolder(*m_dir)));
    m_appData.reset();  // the old one restores the variable first
    m_appData =
        std::make_unique<ScopedEnv>("APPDATA", m_dir->filePath(QStringLiteral("appdata")).toUtf8());
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("office_template.htm")),
                       "\xEF\xBB\xBF" + TemplateText.toUtf8()));
    QVERIFY(
        writeBytes(m_dir->filePath(QStringLiteral("frames_template.htm")), FramesetText.toUtf8()));
    m_cwd = std::make_unique<ScopedCurrentDir>(m_dir->path());
    m_host = RecordingHost();
    m_opener.opened.clear();
}

void TestSignatureSet::cleanup()
{
    m_cwd.reset();
}

TSignatureInput TestSignatureSet::input(bool makeFiles) const
{
    TSignatureInput input;
    input.TemplateName = QStringLiteral("office_template.htm");
    input.FullName = QStringLiteral("Иванов Иван");
    input.Position = QStringLiteral("Ведущий инженер");
    input.Email = QStringLiteral("ivanov@example.ru");
    input.InternalNumber = QStringLiteral("123");
    input.Mobile = QStringLiteral("+7 912 345 67 89");
    input.ExtraMobile = QStringLiteral("+7") + QString(14, u' ');
    input.MakeFiles = makeFiles;
    return input;
}

void TestSignatureSet::writesTheWholeSet()
{
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    GenerateSignature(input(), m_host, services);

    const QString folder = signatureFolder(*m_dir);
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt")}));
    QCOMPARE(m_host.notices, QStringList());

    // The folder's copy is the preview's bytes: the template's UTF-8 mark and CR LF.
    const QByteArray html = readBytes(folder + QStringLiteral("Ivanov_Ivan.htm"));
    QCOMPARE(html, readBytes(m_dir->filePath(QStringLiteral("Ivanov_Ivan.htm"))));
    QVERIFY(html.startsWith("\xEF\xBB\xBF<html>"));

    const QByteArray text = readBytes(folder + QStringLiteral("Ivanov_Ivan.txt"));
    QVERIFY(text.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(text.sliced(3)),
             QStringLiteral("Иванов Иван\r\nВедущий инженер\r\n\r\nТел.: 100, внутр. 123 & моб. +7 "
                            "912 345 67 89\r\n"
                            "ivanov@example.ru\r\n"));

    const QByteArray rtfBytes = readBytes(folder + QStringLiteral("Ivanov_Ivan.rtf"));
    QVERIFY(rtfBytes.startsWith("{\\rtf1"));
    const QString rtfContent = rtfText(rtfBytes);
    QVERIFY2(rtfContent.contains(QStringLiteral("Иванов Иван")), qPrintable(rtfContent));
    QVERIFY2(rtfContent.contains(QStringLiteral("Ведущий инженер")), qPrintable(rtfContent));

    // The pane ends on the folder's copy, and the folder is shown.
    QCOMPARE(m_host.urls.size(), 2);
    QCOMPARE(m_host.urls.last().toLocalFile(), folder + QStringLiteral("Ivanov_Ivan.htm"));
    QCOMPARE(m_opener.opened, QStringList{folder});
}

QStringList TestSignatureSet::runExpectingError(SignatureServices& services, QString* errorText)
{
    try {
        return GenerateSignature(input(), m_host, services);
    } catch (const ReportableError& error) {
        *errorText = error.text();
    }
    return {};
}

void TestSignatureSet::missingFolderShowsTheMessageThenTheConverterError()
{
    const QString folder = signatureFolder(*m_dir);
    QVERIFY(QDir(folder).removeRecursively());
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};

    QString error;
    runExpectingError(services, &error);
    QCOMPARE(m_host.notices, QStringList{QStringLiteral("Ошибка сохранения, возможно папка")
                                         + folder + QStringLiteral(" не существует!")});
    // The word processor was asked for a copy that was never written: its error ends the run.
    QVERIFY2(error.contains(QStringLiteral("Ivanov_Ivan_tmp.htm")), qPrintable(error));
    QVERIFY(m_opener.opened.isEmpty());
    QVERIFY(!QFileInfo::exists(folder));
}

void TestSignatureSet::missingWordProcessorLeavesTheTemporaryCopy()
{
    QTemporaryDir emptyBin;
    ScopedEnv path("PATH", emptyBin.path().toUtf8());
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    GenerateSignature(input(), m_host, services);

    QCOMPARE(m_host.notices, QStringList{QStringLiteral("Не могу запустить MS Word")});
    QCOMPARE(folderEntries(signatureFolder(*m_dir)),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.txt"),
                          QStringLiteral("Ivanov_Ivan_tmp.htm")}));
    QVERIFY(m_opener.opened.isEmpty());
}

void TestSignatureSet::failedTextConversionStillMakesTheRtf()
{
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    TSignatureInput frames = input();
    frames.TemplateName = QStringLiteral("frames_template.htm");
    GenerateSignature(frames, m_host, services);

    const QString folder = signatureFolder(*m_dir);
    QCOMPARE(m_host.notices, QStringList{QStringLiteral("Ошибка сохранения, возможно папка")
                                         + folder + QStringLiteral(" не существует!")});
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf")}));
    QCOMPARE(m_opener.opened, QStringList{folder});
}

void TestSignatureSet::hangingConverterIsStopped()
{
    // A word processor that never answers cannot be made on purpose; a script stands in.
    QTemporaryDir bin;
    const QString program = bin.filePath(QStringLiteral("soffice"));
    QVERIFY(writeBytes(program, "#!/bin/sh\nexec sleep 600\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    LibreOfficeConverter rtf({program, m_profile.path(), std::chrono::seconds(2)});
    SignatureServices services{m_plainText, rtf, m_opener};

    QString error;
    runExpectingError(services, &error);
    QVERIFY2(!error.isEmpty(), "a hanging converter gave no error");
    QCOMPARE(m_host.notices, QStringList());
    QVERIFY(QFileInfo::exists(signatureFolder(*m_dir) + QStringLiteral("Ivanov_Ivan_tmp.htm")));
    QVERIFY(m_opener.opened.isEmpty());
}

KVARELIN_BROWSER_TEST_MAIN(TestSignatureSet)
#include "tst_signatureset.moc"
