#include "browsertestmain.h"
#include "codepage.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"
#include "textbuffer.h"
#include "translit.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

// Runs the program's own generation, with the real browser engine and LibreOffice, on
// templates as Word, Outlook and web signature builders save them (tests/fixtures), on a
// UTF-8 system, and reads every file of the set back: the HTML and the plain text as the
// program wrote them, the RTF through LibreOffice and through unrtf.

namespace {

class ClosedFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString&) override {}
};

QString fixture(const QString& name)
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/") + name;
}

// A logo of about half a megabyte as a PNG: a gradient with some noise, as a photograph
// of a sign or a scanned logo has.
QByteArray largeLogo()
{
    QImage logo(1500, 1000, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const int noise = random.bounded(100) < 6 ? random.bounded(256) : 0;
            logo.setPixel(x, y,
                          qRgb((x * 255 / logo.width()) ^ noise, y * 255 / logo.height(), 128));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return png;
}

// White space of any kind, the no-break space among it, as one space: the readers break
// lines and part table cells each in their own way.
QString folded(const QString& text)
{
    QString result;
    bool space = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space && !result.isEmpty())
            result += u' ';
        space = false;
        result += c;
    }
    return result;
}

// The plain text the program wrote beside the HTML, read in the HTML's encoding: a
// legacy template's files have no mark, and the plain text no declaration to go by.
QString plainTextOf(const QByteArray& text, const QByteArray& html)
{
    const DecodedText htmlDecoded = decodeText(html, CodePage::system());
    if (!htmlDecoded.declaredCharset.isEmpty()) {
        QStringDecoder decoder(htmlDecoded.declaredCharset.constData());
        return decoder.decode(text);
    }
    return decodeText(text, CodePage::system()).text;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("svp"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(300000))
        return QStringLiteral("(%1 did not finish)").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of unrtf's HTML, its tags dropped and its character references read. unrtf
// may put the start of a cell's text before the row's tags, and a change of font may fall
// inside a word, so a tag stands for nothing: the texts looked for lie within one cell.
QString unrtfText(const QString& rtfPath)
{
    static const QRegularExpression head(QStringLiteral("<head>.*</head>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString html = run(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtfPath});
    html.remove(head).remove(tag);
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

class TestRealTemplates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void makesTheWholeSet_data();
    void makesTheWholeSet();

private:
    // LibreOffice reads its own RTF back with the profile it wrote it with.
    QString libreOfficeText(const QString& rtfPath) const
    {
        return run(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                   {QStringLiteral("-env:UserInstallation=")
                        + QUrl::fromLocalFile(m_profile.path()).toString(QUrl::FullyEncoded),
                    QStringLiteral("--headless"), QStringLiteral("--cat"), rtfPath});
    }

    std::optional<ScopedCodePage> m_codePage;  // for the whole program
    QTemporaryDir m_profile;
    WebEnginePlainTextConverter m_plainText;
    ClosedFolderOpener m_opener;
};

void TestRealTemplates::initTestCase()
{
    m_codePage.emplace("UTF-8");
    QVERIFY(m_profile.isValid());
    QVERIFY(QFileInfo::exists(fixture(QStringLiteral("README.md"))));
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty());
}

void TestRealTemplates::makesTheWholeSet_data()
{
    QTest::addColumn<QString>("templateName");
    // Full name, position, e-mail, extension, mobile.
    QTest::addColumn<QStringList>("values");
    // The template's own text, as a reader sees it.
    QTest::addColumn<QStringList>("texts");

    const QStringList russian = {QStringLiteral("Иванов Иван Петрович"),
                                 QStringLiteral("Ведущий инженер-конструктор"),
                                 QStringLiteral("ivanov@example.ru"), QStringLiteral("123"),
                                 QStringLiteral("+7 912 345 67 89")};
    QTest::addRow("Word, Windows-1251")
        << QStringLiteral("word_cp1251_template.htm") << russian
        << QStringList{QStringLiteral("ООО «Северная звезда»"),
                       QStringLiteral("Тел.: +7 (812) 555-01-23, внутр. 123"),
                       QStringLiteral("Санкт-Петербург, Невский проспект, дом 1")};
    QTest::addRow("Windows-1252")
        << QStringLiteral("western_cp1252_template.htm")
        << QStringList{QStringLiteral("José Müller"), QStringLiteral("Directeur général"),
                       QStringLiteral("jose.muller@example.ch"), QStringLiteral("045"),
                       QStringLiteral("+7 912 345 67 89")}
        << QStringList{QStringLiteral("Müller & Söhne Café GmbH · Hauptstraße 5 · Zürich"),
                       QStringLiteral("Tél. +41 44 123 45 67, ext. 045"),
                       QStringLiteral("Ärger vermeiden")};
    QTest::addRow("UTF-8 declaring Windows-1251")
        << QStringLiteral("utf8_declares_1251_template.htm") << russian
        << QStringList{QStringLiteral("АО «Уральские самоцветы»"),
                       QStringLiteral("Тел.: +7 (343) 222-33-44, внутр. 123")};
    QTest::addRow("nested tables followed by comments")
        << QStringLiteral("nested_comment_template.htm") << russian
        << QStringList{QStringLiteral("ЛЕС"), QStringLiteral("Лесопромышленная компания"),
                       QStringLiteral("Тел.: +7 (8182) 65-43-21, внутр. 123"),
                       QStringLiteral("Архангельск, наб. Северной Двины, 30")};
    QTest::addRow("web font imported in the body")
        << QStringLiteral("font_import_template.htm") << russian
        << QStringList{QStringLiteral("Студия «Белый квадрат»"),
                       QStringLiteral("Тел.: +7 (495) 777-00-11, внутр. 123")};
    QTest::addRow("large embedded logo")
        << QStringLiteral("large_logo_template.htm") << russian
        << QStringList{QStringLiteral("ПАО «Волжский металлург»"),
                       QStringLiteral("Тел.: +7 (8442) 11-22-33, внутр. 123")};
    QTest::addRow("three levels of tables")
        << QStringLiteral("three_levels_template.htm") << russian
        << QStringList{QStringLiteral("+7 (383) 210-00-00, внутр. 123"),
                       QStringLiteral("НПО «Сибирский приборостроитель»")};
    QTest::addRow("Outlook, conditional comments and VML")
        << QStringLiteral("outlook_vml_template.htm") << russian
        << QStringList{QStringLiteral("ЗАО «Балтийский транзит»"),
                       QStringLiteral("Тел.: +7 (4012) 55-66-77, внутр. 123")};
    QTest::addRow("web builder, style in the body and data images")
        << QStringLiteral("webbuilder_template.htm") << russian
        << QStringList{QStringLiteral("ООО «Цифровые решения»"),
                       QStringLiteral("Тел.: +7 (863) 300-20-10, внутр. 123")};
    QTest::addRow("fragment") << QStringLiteral("fragment_template.htm") << russian
                              << QStringList{QStringLiteral("Фонд «Добрые соседи»"),
                                             QStringLiteral("Тел.: 8 (800) 100-20-30, внутр. 123")};
}

void TestRealTemplates::makesTheWholeSet()
{
    QFETCH(QString, templateName);
    QFETCH(QStringList, values);
    QFETCH(QStringList, texts);

    QTemporaryDir dir;
    QByteArray templateBytes = readBytes(fixture(templateName));
    QVERIFY(!templateBytes.isEmpty());
    templateBytes.replace("@LOGO@", largeLogo().toBase64());
    QVERIFY(writeBytes(dir.filePath(templateName), templateBytes));
    const QString folder = dir.filePath(QStringLiteral("Signatures/"));
    QVERIFY(QDir().mkpath(folder));

    TSignatureInput input;
    input.TemplateName = templateName;
    input.FullName = values[0];
    input.Position = values[1];
    input.Email = values[2];
    input.InternalNumber = values[3];
    input.Mobile = values[4];
    input.ExtraMobile = QStringLiteral("+7") + QString(14, u' ');
    input.MakeFiles = true;
    const ScopedCurrentDir cwd(dir.path());
    RecordingHost host;
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    GenerateSignature(input, host, services, folder);
    QCOMPARE(host.notices, QStringList());

    // The set, without the temporary copy.
    const QString base = folder + Translit(values[0]);
    QCOMPARE(folderEntries(folder).filter(QStringLiteral(".htm")),
             QStringList{QFileInfo(base).fileName() + QStringLiteral(".htm")});
    const QByteArray htmlBytes = readBytes(base + QStringLiteral(".htm"));
    const QByteArray textBytes = readBytes(base + QStringLiteral(".txt"));
    const QByteArray rtfBytes = readBytes(base + QStringLiteral(".rtf"));
    const DecodedText html = decodeText(htmlBytes, CodePage::system());
    QCOMPARE(html.problem, DecodedText::Problem::None);
    const QString text = plainTextOf(textBytes, htmlBytes);
    QVERIFY2(!html.text.contains(QChar::ReplacementCharacter), qPrintable(html.text));
    QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text));

    const QString fromLibreOffice = folded(libreOfficeText(base + QStringLiteral(".rtf")));
    const QString fromUnrtf = folded(unrtfText(base + QStringLiteral(".rtf")));
    for (const QString& expected : values + texts) {
        QVERIFY2(folded(html.text).contains(expected.toHtmlEscaped()), qPrintable(expected));
        QVERIFY2(folded(text).contains(expected), qPrintable(expected + u'\n' + text));
        QVERIFY2(fromLibreOffice.contains(expected),
                 qPrintable(expected + QStringLiteral("\nLibreOffice read: ") + fromLibreOffice));
        QVERIFY2(fromUnrtf.contains(expected),
                 qPrintable(expected + QStringLiteral("\nunrtf read: ") + fromUnrtf));
    }

    // An RTF signature travels in every message.
    qInfo("%s: template %lld bytes, RTF %lld bytes", qPrintable(templateName),
          qint64(templateBytes.size()), qint64(rtfBytes.size()));
    QVERIFY2(rtfBytes.size() < 2 * templateBytes.size() + 100 * 1024,
             qPrintable(QString::number(rtfBytes.size())));
}

KVARELIN_BROWSER_TEST_MAIN(TestRealTemplates)

#include "tst_realtemplates.moc"
