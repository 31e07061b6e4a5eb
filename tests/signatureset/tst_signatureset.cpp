#include "codepage.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "platformtestmain.h"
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
    void OpenFolder(const QString& folder) override { opened << folder; }
    QStringList opened;
};

const QString TemplateText = u"<html><head><meta charset=\"utf-8\"></head><body>\n"
                             u"<p><b>%username%</b><br>%position%</p>\n"
                             u"<div>Тел.: 100, внутр. %phone_int% &amp; моб. %phone_mobile%</div>\n"
                             u"<div>%email%</div></body></html>\n"_qs;

const QString FramesetText =
    u"<html><frameset cols=\"50%,50%\"><frame src=\"a.htm\"><frame src=\"b.htm\"></frameset>"
    u"<!-- %username% --></html>"_qs;

QString signatureFolder(const QTemporaryDir& dir)
{
    return dir.filePath(u"appdata/Microsoft/Signatures/"_qs);
}

} // namespace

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
    CodePage::overrideSystem(CodePage::fromName("UTF-8"));
}

void TestSignatureSet::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(signatureFolder(*m_dir)));
    m_appData.reset();  // the old one restores the variable first
    m_appData = std::make_unique<ScopedEnv>("APPDATA", m_dir->filePath(u"appdata"_qs).toUtf8());
    QVERIFY(writeBytes(m_dir->filePath(u"office_template.htm"_qs),
                       "\xEF\xBB\xBF" + TemplateText.toUtf8()));
    QVERIFY(writeBytes(m_dir->filePath(u"frames_template.htm"_qs), FramesetText.toUtf8()));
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
    input.TemplateName = u"office_template.htm"_qs;
    input.FullName = u"Иванов Иван"_qs;
    input.Position = u"Ведущий инженер"_qs;
    input.Email = u"ivanov@example.ru"_qs;
    input.InternalNumber = u"123"_qs;
    input.Mobile = u"+7 912 345 67 89"_qs;
    input.ExtraMobile = u"+7"_qs + QString(14, u' ');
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
             (QStringList{u"Ivanov_Ivan.htm"_qs, u"Ivanov_Ivan.rtf"_qs, u"Ivanov_Ivan.txt"_qs}));
    QCOMPARE(m_host.notices, QStringList());

    // The folder's copy is the preview's bytes: the template's UTF-8 mark and CR LF.
    const QByteArray html = readBytes(folder + u"Ivanov_Ivan.htm"_qs);
    QCOMPARE(html, readBytes(m_dir->filePath(u"Ivanov_Ivan.htm"_qs)));
    QVERIFY(html.startsWith("\xEF\xBB\xBF<html>"));

    const QByteArray text = readBytes(folder + u"Ivanov_Ivan.txt"_qs);
    QVERIFY(text.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(text.sliced(3)),
             u"Иванов Иван\r\nВедущий инженер\r\n\r\nТел.: 100, внутр. 123 & моб. +7 912 345 67 89\r\n"
             u"ivanov@example.ru\r\n"_qs);

    const QByteArray rtfBytes = readBytes(folder + u"Ivanov_Ivan.rtf"_qs);
    QVERIFY(rtfBytes.startsWith("{\\rtf1"));
    const QString rtfText = RtfText(rtfBytes);
    QVERIFY2(rtfText.contains(u"Иванов Иван"_qs), qPrintable(rtfText));
    QVERIFY2(rtfText.contains(u"Ведущий инженер"_qs), qPrintable(rtfText));

    // The pane ends on the folder's copy, and the folder is shown.
    QCOMPARE(m_host.urls.size(), 2);
    QCOMPARE(m_host.urls.last().toLocalFile(), folder + u"Ivanov_Ivan.htm"_qs);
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
    QCOMPARE(m_host.notices,
             QStringList{u"Ошибка сохранения, возможно папка"_qs + folder + u" не существует!"_qs});
    // The word processor was asked for a copy that was never written: its error ends the run.
    QVERIFY2(error.contains(u"Ivanov_Ivan_tmp.htm"_qs), qPrintable(error));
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

    QCOMPARE(m_host.notices, QStringList{u"Не могу запустить MS Word"_qs});
    QCOMPARE(folderEntries(signatureFolder(*m_dir)),
             (QStringList{u"Ivanov_Ivan.htm"_qs, u"Ivanov_Ivan.txt"_qs, u"Ivanov_Ivan_tmp.htm"_qs}));
    QVERIFY(m_opener.opened.isEmpty());
}

void TestSignatureSet::failedTextConversionStillMakesTheRtf()
{
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    TSignatureInput frames = input();
    frames.TemplateName = u"frames_template.htm"_qs;
    GenerateSignature(frames, m_host, services);

    const QString folder = signatureFolder(*m_dir);
    QCOMPARE(m_host.notices,
             QStringList{u"Ошибка сохранения, возможно папка"_qs + folder + u" не существует!"_qs});
    QCOMPARE(folderEntries(folder), (QStringList{u"Ivanov_Ivan.htm"_qs, u"Ivanov_Ivan.rtf"_qs}));
    QCOMPARE(m_opener.opened, QStringList{folder});
}

void TestSignatureSet::hangingConverterIsStopped()
{
    // A word processor that never answers cannot be made on purpose; a script stands in.
    QTemporaryDir bin;
    const QString program = bin.filePath(u"soffice"_qs);
    QVERIFY(writeBytes(program, "#!/bin/sh\nexec sleep 600\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));
    LibreOfficeConverter rtf({program, m_profile.path(), std::chrono::seconds(2)});
    SignatureServices services{m_plainText, rtf, m_opener};

    QString error;
    runExpectingError(services, &error);
    QVERIFY2(!error.isEmpty(), "a hanging converter gave no error");
    QCOMPARE(m_host.notices, QStringList());
    QVERIFY(QFileInfo::exists(signatureFolder(*m_dir) + u"Ivanov_Ivan_tmp.htm"_qs));
    QVERIFY(m_opener.opened.isEmpty());
}

KVARELIN_PLATFORM_TEST_MAIN(TestSignatureSet)
#include "tst_signatureset.moc"
