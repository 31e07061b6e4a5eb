/*
 * Generates signatures from templates with pictures and checks the copies, the references in the
 * HTML and the pictures in the RTF. The signatures are made in three ways: by GenerateSignature in
 * this process, by SignatureBatch, and by the command line program in a process of its own. init()
 * gives each test and each data row a fresh temporary folder with copied fixtures, so a test may
 * delete or change its templates. The code page, the LibreOffice profile and the plain text
 * converter are shared by all the tests. The expected paths rest on one rule: "Иванов Иван"
 * becomes the base name Ivanov_Ivan, and the pictures go to Ivanov_Ivan_files as image001.png,
 * image002.png and so on.
 */
#include "browsertestmain.h"
#include "clirun.h"
#include "codepage.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "renderedpage.h"
#include "signaturebatch.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "testsupport.h"
#include "textbuffer.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The pictures a template shows travel with the signature: the real program writes them
// into <Base>_files/ beside the signature, the real browser engine shows every one of them
// from there once the template's folder is gone, and LibreOffice puts each into the RTF.

namespace {

using PictureSources = QMap<QString, QString>;  // name in <Base>_files: file it is a copy of

// Ignores the request, so that no file manager window opens through it while the tests run.
class ClosedFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString&) override {}
};

// The environment variable must name the source folder. When it is not set the result is
// "/tests/fixtures/", and initTestCase() stops at the missing logo. Callers append to the slash at
// the end.
QString fixtures()
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR") + QStringLiteral("/tests/fixtures/");
}

// Copies the fixtures, pictures and all, into the folder; "@PICTURES@" in a template
// becomes the absolute path of the folder's "shared" subfolder, which holds copies of the
// fixtures' pictures.
bool copyFixtures(const QString& folder)
{
    const QDir source(fixtures());
    QDir target(folder);
    // mkpath() creates the missing parents too, so this also makes the target folder itself.
    if (!target.mkpath(QStringLiteral("shared")))
        return false;
    for (const QString& picture : QDir(fixtures() + QStringLiteral("img")).entryList(QDir::Files)) {
        // QFile::copy() does not overwrite and returns false when the target exists, so the
        // function needs a folder that has not been filled before.
        if (!QFile::copy(source.filePath(QStringLiteral("img/") + picture),
                         target.filePath(QStringLiteral("shared/") + picture)))
            return false;
    }
    // These keep the names of their folders, because templates refer to them by relative paths
    // such as img/logo.png.
    for (const QString& subfolder :
         {QStringLiteral("img"), QStringLiteral("outlook_pictures_template_files")}) {
        target.mkpath(subfolder);
        for (const QString& file : QDir(source.filePath(subfolder)).entryList(QDir::Files)) {
            if (!QFile::copy(source.filePath(subfolder + u'/' + file),
                             target.filePath(subfolder + u'/' + file)))
                return false;
        }
    }
    // The templates are handled as bytes and not as text, so one in Windows-1251 is copied without
    // being converted.
    for (const QString& name : source.entryList({QStringLiteral("*_template.htm")}, QDir::Files)) {
        QByteArray bytes = readBytes(source.filePath(name));
        // The absolute path can be put in only now, as the temporary folder has a new name in each
        // run. A reference "@PICTURES@/logo.png" would end as the full path of shared/logo.png.
        bytes.replace("@PICTURES@", QFile::encodeName(target.filePath(QStringLiteral("shared"))));
        if (!writeBytes(target.filePath(name), bytes))
            return false;
    }
    return true;
}

// The widths of the pictures an RTF file holds, in the order it holds them.
QList<int> rtfPictureWidths(const QByteArray& rtf)
{
    // Matches the hex digits between \pngblip or \jpegblip and the closing brace, line breaks
    // included. Pictures stored in other formats are not seen. Being static, the expression is
    // built once.
    static const QRegularExpression blip(
        QStringLiteral("\\\\(?:png|jpeg)blip\\s*([0-9a-fA-F\\s]+)\\}"));
    QList<int> widths;
    // Latin-1 maps each byte to one character, so no byte of the file can make the conversion
    // fail.
    QRegularExpressionMatchIterator matches = blip.globalMatch(QString::fromLatin1(rtf));
    while (matches.hasNext()) {
        QByteArray hex = matches.next().captured(1).toLatin1();
        hex.replace(' ', "").replace('\n', "").replace('\r', "");
        // Data that cannot be decoded gives a null image of width 0. A broken picture therefore
        // shows up as 0 in the list and does not vanish from it.
        widths << QImage::fromData(QByteArray::fromHex(hex)).width();
    }
    return widths;
}

// The person used throughout, with MakeFiles set so that files are written. The batch test passes
// an empty template name, as SignatureBatch is given its template in the constructor.
TSignatureInput person(const QString& templateName)
{
    TSignatureInput input;
    input.TemplateName = templateName;
    input.FullName = QStringLiteral("Иванов Иван");
    input.Position = QStringLiteral("Инженер");
    input.Email = QStringLiteral("ivanov@example.ru");
    input.InternalNumber = QStringLiteral("123");
    input.Mobile = input.ExtraMobile = QStringLiteral("+7") + QString(14, u' ');
    input.MakeFiles = true;
    return input;
}

}  // namespace

// Qt Test calls initTestCase() once and init() before each test and each data row. The slot ending
// in _data fills the table for the test of the same name.
class TestSignaturePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void picturesTravelWithTheSignature_data();
    void picturesTravelWithTheSignature();
    void everyPersonOfABatchGetsThePictures();
    void commandLineWarnsOfAMissingPicture();
    void linkAtThePictureFolderIsReplaced();
    void picturesNoLongerNamedGo();

private:
    // Needs m_dir, which init() sets; calling it from initTestCase() would dereference a null
    // pointer.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // An optional because the code page is set in initTestCase() and not when the object is built;
    // it then holds until the test object is destroyed.
    std::optional<ScopedCodePage> m_codePage;  // for the whole program
    // Kept apart from m_dir, which is replaced for each test, so that LibreOffice can go on using
    // one profile.
    QTemporaryDir m_profile;
    std::unique_ptr<QTemporaryDir> m_dir;
    WebEnginePlainTextConverter m_plainText;
    ClosedFolderOpener m_opener;
};

// When a check fails here Qt Test runs none of the tests, so a wrong fixture path is told once and
// not as a failure of each test.
void TestSignaturePictures::initTestCase()
{
    m_codePage.emplace("UTF-8");
    QVERIFY(QFileInfo::exists(fixtures() + QStringLiteral("img/logo.png")));
}

void TestSignaturePictures::init()
{
    // The assignment destroys the former QTemporaryDir, which deletes its files. What one test
    // removed or planted is gone before the next one starts.
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure in init() skips the test it was called for, so no test runs on half-copied
    // fixtures.
    QVERIFY(copyFixtures(path(QStringLiteral("templates"))));
}

// Each row is one way in which a template can name its pictures. The copies are numbered
// image001.png, image002.png whatever the sources are called.
void TestSignaturePictures::picturesTravelWithTheSignature_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<PictureSources>("copies");
    QTest::addColumn<QStringList>("missing");   // references the set goes without
    QTest::addColumn<QStringList>("kept");      // references the .htm keeps as written
    QTest::addColumn<QList<int>>("rtfWidths");  // of the local pictures the RTF holds

    // The logo is 120 pixels wide and must be in the RTF. The background is copied for the HTML,
    // but the row asks for no width of it. The web address and the data: picture have no file to
    // copy, so they stay as written.
    QTest::addRow("relative <img> and background")
        << QStringLiteral("relative_logo_template.htm")
        << PictureSources{{QStringLiteral("image001.png"), QStringLiteral("img/logo.png")},
                          {QStringLiteral("image002.png"), QStringLiteral("img/band.png")}}
        << QStringList()
        << QStringList{QStringLiteral("https://www.example.com/banner.png"),
                       QStringLiteral("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ")}
        << QList<int>{120};
    // Both sources lie in "shared", whose absolute path copyFixtures() wrote into the template.
    // The widths are the logo's 120 and the stamp's 32.
    QTest::addRow("absolute path and file: URL")
        << QStringLiteral("absolute_logo_template.htm")
        << PictureSources{{QStringLiteral("image001.png"), QStringLiteral("shared/logo.png")},
                          {QStringLiteral("image002.png"), QStringLiteral("shared/stamp.png")}}
        << QStringList() << QStringList() << QList<int>{120, 32};
    // Outlook on a Russian Windows: Windows-1251, the picture once for VML (image001) and
    // once as the <img> other readers show (image002), both in <Base>_files/.
    QTest::addRow("saved by Outlook, with VML")
        << QStringLiteral("outlook_pictures_template.htm")
        << PictureSources{{QStringLiteral("image001.png"),
                           QStringLiteral("outlook_pictures_template_files/image001.png")},
                          {QStringLiteral("image002.png"),
                           QStringLiteral("outlook_pictures_template_files/image002.png")}}
        << QStringList()
        << QStringList{QStringLiteral("outlook_pictures_template_files/filelist.xml")}
        << QList<int>{128};
    // A picture deleted since the template was made, and one Word left on the disk of the
    // Windows it ran on.
    QTest::addRow("missing pictures")
        << QStringLiteral("missing_logo_template.htm")
        << PictureSources{{QStringLiteral("image001.png"), QStringLiteral("img/logo.png")}}
        << QStringList{QStringLiteral("img/seal.png"),
                       QStringLiteral("file:///C:/Users/petrova/AppData/Local/Temp/msohtmlclip1/"
                                      "01/clip_image001.png")}
        << QStringList() << QList<int>{120};
}

// The order of the steps matters: the copies and the preview are compared while the templates
// exist, then the templates are deleted, and only then is the page rendered. A picture still read
// from the template's folder would fail to load.
void TestSignaturePictures::picturesTravelWithTheSignature()
{
    QFETCH(QString, templateName);
    QFETCH(PictureSources, copies);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, kept);
    QFETCH(QList<int>, rtfWidths);

    const QString templates = path(QStringLiteral("templates"));
    const QString folder = path(QStringLiteral("Signatures/"));
    QVERIFY(QDir().mkpath(folder));
    RecordingHost host;
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    {
        // The template is given by its bare name, so it is found through the current folder. The
        // scope ends before that folder is removed further down.
        const ScopedCurrentDir cwd(templates);
        GenerateSignature(person(templateName), host, services, folder);
    }

    // Each missing picture is a line of one notice; nothing else is said.
    if (missing.isEmpty()) {
        QCOMPARE(host.notices, QStringList());
    } else {
        QCOMPARE(host.notices.size(), 1);
        // One line for each picture means one break fewer than pictures: two missing ones give a
        // single '\n'.
        QCOMPARE(host.notices.first().count(u'\n'), missing.size() - 1);
        for (const QString& reference : missing)
            QVERIFY2(host.notices.first().contains(u'"' + reference + u'"'),
                     qPrintable(host.notices.first()));
    }
    QCOMPARE(folderEntries(folder),
             (QStringList{QStringLiteral("Ivanov_Ivan.htm"), QStringLiteral("Ivanov_Ivan.rtf"),
                          QStringLiteral("Ivanov_Ivan.txt"), QStringLiteral("Ivanov_Ivan_files")}));
    const QString pictureFolder = folder + QStringLiteral("Ivanov_Ivan_files/");
    // A QMap returns its keys sorted, as the folder listing is. The match is exact, so an extra
    // file in the folder fails the test as well as a lacking one.
    QCOMPARE(folderEntries(pictureFolder), copies.keys());
    // Compared byte for byte: the pictures are copied as they are and not encoded again.
    for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy)
        QCOMPARE(readBytes(pictureFolder + copy.key()), readBytes(templates + u'/' + copy.value()));

    // The preview copy beside the template keeps the template's own references.
    const DecodedText preview =
        decodeText(readBytes(templates + QStringLiteral("/Ivanov_Ivan.htm")), CodePage::system());
    // The loop goes over the map's values, the source paths. Those in "shared" are skipped because
    // the template names them by an absolute path or a URL, not by the relative path held here.
    for (const QString& source : copies)
        if (!source.startsWith(QStringLiteral("shared")))
            QVERIFY2(preview.text.contains(u'"' + source + u'"'), qPrintable(source));

    // Away from the template's pictures, the signature's own must show, each from its folder.
    QVERIFY(QDir(templates).removeRecursively());
    RenderedPage page(folder + QStringLiteral("Ivanov_Ivan.htm"));
    QVERIFY(page.isLoaded());
    // Without this count the loop would also pass on a page where it found no local picture at
    // all.
    int shown = 0;
    for (const RenderedPage::Picture& picture : page.pictures()) {
        const QString reference = picture.reference;
        // "http" covers https too. These pictures do not come from the signature's folder, and
        // loading the web ones would depend on the network.
        if (reference.startsWith(QStringLiteral("http"))
            || reference.startsWith(QStringLiteral("data:")))
            continue;
        // A missing picture keeps the reference the template had, and a natural width of 0 shows
        // that the browser loaded nothing for it.
        if (missing.contains(reference)) {
            QCOMPARE(picture.naturalWidth, 0);
            continue;
        }
        // All three are needed: the URL is a local file, it lies in the signature's own folder,
        // and the picture really loaded. A good path to an unreadable file would still have width
        // 0.
        QVERIFY2(picture.url.isLocalFile() && picture.url.toLocalFile().startsWith(pictureFolder)
                     && picture.naturalWidth > 0,
                 qPrintable(reference + u' ' + picture.url.toString()));
        ++shown;
    }
    QVERIFY(shown > 0);

    const QString html =
        decodeText(readBytes(folder + QStringLiteral("Ivanov_Ivan.htm")), CodePage::system()).text;
    // No closing quote is asked for, because the data: entry in the table is just the beginning of
    // the reference.
    for (const QString& reference : kept + missing)
        QVERIFY2(html.contains(u'"' + reference), qPrintable(reference));
    // Outlook reads the VML, which the browser never sees: it must lead into the folder too.
    static const QRegularExpression vml(QStringLiteral("<v:imagedata src=\"([^\"]+)\""));
    QRegularExpressionMatchIterator imageData = vml.globalMatch(html);
    // Templates without VML give no match, and the loop then checks nothing.
    while (imageData.hasNext()) {
        const QString source = imageData.next().captured(1);
        QVERIFY2(source.startsWith(QStringLiteral("Ivanov_Ivan_files/"))
                     && QFileInfo::exists(folder + source),
                 qPrintable(source));
    }

    // The RTF holds each local <img> once.
    const QList<int> widths =
        rtfPictureWidths(readBytes(folder + QStringLiteral("Ivanov_Ivan.rtf")));
    // Each listed width must occur exactly once: 0 means a lost picture, 2 a doubled one. Widths
    // the row does not list are let through.
    for (const int width : rtfWidths)
        QVERIFY2(
            widths.count(width) == 1,
            qPrintable(
                QStringLiteral("%1 in %2").arg(width).arg(QVariant::fromValue(widths).toString())));
}

// Runs the template with two missing pictures for two people: each must get a copy of the logo,
// while the missing ones are told with the first person only.
void TestSignaturePictures::everyPersonOfABatchGetsThePictures()
{
    const QString templates = path(QStringLiteral("templates"));
    const QString out = path(QStringLiteral("out/"));
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SharedPagePlainTextConverter plainText;
    SignatureBatch batch(templates + QStringLiteral("/missing_logo_template.htm"), out, plainText,
                         rtf);

    class Outcomes : public BatchObserver
    {
    public:
        void itemDone(const BatchItem&, const BatchItemOutcome& outcome) override
        {
            outcomes << outcome;
        }
        // QFAIL marks the test as failed but returns from this method alone, so the batch itself
        // runs on.
        void batchProblem(const QString& text) override { QFAIL(qPrintable(text)); }
        void progress(int, int) override {}
        void convertingToRtf(int) override {}
        QList<BatchItemOutcome> outcomes;
    } observer;
    QList<BatchItem> items;
    for (const QString& name : {QStringLiteral("Иванов"), QStringLiteral("Петров")})
        items.append({name, person(QString()), {}});
    // person() gives both items the same name. Different names are needed here, or the two would
    // want the same files.
    items[1].input->FullName = QStringLiteral("Петров");
    items[0].input->FullName = QStringLiteral("Иванов");
    // Missing pictures do not make an item fail, so both people count as written.
    QCOMPARE(batch.run(items, observer).written, 2);

    const QByteArray logo = readBytes(templates + QStringLiteral("/img/logo.png"));
    for (const QString& base : {QStringLiteral("Ivanov"), QStringLiteral("Petrov")}) {
        QCOMPARE(readBytes(out + base + QStringLiteral("_files/image001.png")), logo);
        const QString html = QString::fromUtf8(readBytes(out + base + QStringLiteral(".htm")));
        // The reference is relative and carries the person's own base, so each .htm leads to its
        // own folder and not to a shared one.
        QVERIFY2(html.contains(QStringLiteral("<img src=\"%1_files/image001.png\"").arg(base)),
                 qPrintable(html));
        // Stricter than the check in the single-signature test: the logo has to be the only
        // picture found in the RTF.
        QCOMPARE(rtfPictureWidths(readBytes(out + base + QStringLiteral(".rtf"))), QList<int>{120});
    }
    // The template's missing pictures are told once, with the first person.
    QCOMPARE(observer.outcomes.size(), 2);
    QCOMPARE(observer.outcomes[0].missingPictures.size(), 2);
    QCOMPARE(observer.outcomes[0].missingPictures[0].reference, QStringLiteral("img/seal.png"));
    // The path is the reference resolved against the template's folder, which tells the user where
    // the file was looked for.
    QCOMPARE(observer.outcomes[0].missingPictures[0].path,
             templates + QStringLiteral("/img/seal.png"));
    QVERIFY(observer.outcomes[1].missingPictures.isEmpty());
    // The second person's list still names the copied picture, although the missing ones are not
    // repeated for them.
    QVERIFY(observer.outcomes[1].files.contains(out + QStringLiteral("Petrov_files/image001.png")));
}

// Runs the program itself, first for one signature and then for a batch, and reads its exit code
// and error output.
void TestSignaturePictures::commandLineWarnsOfAMissingPicture()
{
    const QString templates = path(QStringLiteral("templates"));
    QVERIFY(QDir().mkpath(path(QStringLiteral("signatures"))));
    // The header is row 1 of the file, so the two people are rows 2 and 3.
    QVERIFY(writeBytes(templates + QStringLiteral("/staff.csv"),
                       QStringLiteral("ФИО\nИванов Иван\nПетров Пётр\n").toUtf8()));
    // The expected texts are complete, with the system's own reason for the file that cannot be
    // opened. The reference to drive C: gets a different reason, that it is a path on a Windows
    // drive.
    const QStringList warnings{
        QStringLiteral("the signature is written without the picture \"img/seal.png\": Cannot "
                       "open file \"%1/img/seal.png\". No such file or directory")
            .arg(templates),
        QStringLiteral("the signature is written without the picture \"file:///C:/Users/petrova/"
                       "AppData/Local/Temp/msohtmlclip1/01/clip_image001.png\": \"C:/Users/"
                       "petrova/AppData/Local/Temp/msohtmlclip1/01/clip_image001.png\" is a path "
                       "on a Windows drive.")};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends the program's cache into the temporary folder, so the run neither reads nor fills the
    // user's own.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    // Keeps just the lines that start with "warning: ", so other output on the error stream does
    // not disturb the comparison.
    const auto warningLines = [](const QString& err) {
        return err.split(u'\n').filter(QRegularExpression(QStringLiteral("^warning: ")));
    };

    // The rest of the set is as asked: a warning, no failure.
    const CliRun generate = runProgram(
        QStringLiteral(KVARELIN_CLI),
        {QStringLiteral("generate"), QStringLiteral("--template"),
         QStringLiteral("missing_logo_template.htm"), QStringLiteral("--name"),
         QStringLiteral("Иванов Иван"), QStringLiteral("--files"), QStringLiteral("--no-open"),
         QStringLiteral("--signature-folder"), path(QStringLiteral("signatures"))},
        templates, environment);
    QVERIFY2(generate.exitCode == 0, qPrintable(generate.err));
    // The full list is compared, so a warning printed twice or in another order would fail.
    QCOMPARE(warningLines(generate.err), (QStringList{QStringLiteral("warning: ") + warnings[0],
                                                      QStringLiteral("warning: ") + warnings[1]}));

    // A batch says it once, with the first row.
    const CliRun batch =
        runProgram(QStringLiteral(KVARELIN_CLI),
                   {QStringLiteral("batch"), QStringLiteral("staff.csv"),
                    QStringLiteral("--template"), QStringLiteral("missing_logo_template.htm"),
                    QStringLiteral("--out"), path(QStringLiteral("out"))},
                   templates, environment);
    QVERIFY2(batch.exitCode == 0, qPrintable(batch.err));
    // Both warnings carry the label of row 2; a repeat for row 3 would make the list longer and
    // fail here.
    QCOMPARE(warningLines(batch.err),
             (QStringList{QStringLiteral("warning: row 2: ") + warnings[0],
                          QStringLiteral("warning: row 2: ") + warnings[1]}));
    // "Пётр" is written as Pyotr. The second person gets the picture even though no warning names
    // their row.
    QVERIFY(QFileInfo::exists(path(QStringLiteral("out/Petrov_Pyotr_files/image001.png"))));
}

// Regression test: a link planted where the picture folder goes must not send the pictures
// into the folder it points at.
void TestSignaturePictures::linkAtThePictureFolderIsReplaced()
{
    const QString folder = path(QStringLiteral("Signatures/"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    // The name is the one the program gives its first picture, so writing through the link would
    // overwrite this file and show in its content.
    QVERIFY(writeBytes(path(QStringLiteral("elsewhere/image001.png")), "precious"));
    // The link has the exact name of the picture folder for Ivanov_Ivan, so the program finds it
    // in its way.
    QVERIFY(QFile::link(path(QStringLiteral("elsewhere")),
                        folder + QStringLiteral("Ivanov_Ivan_files")));

    RecordingHost host;
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    // Only the template is looked up through the current folder; the other paths come from path()
    // and are absolute, so the change does not affect them.
    const ScopedCurrentDir cwd(path(QStringLiteral("templates")));
    GenerateSignature(person(QStringLiteral("relative_logo_template.htm")), host, services, folder);

    QCOMPARE(host.notices, QStringList());
    // The content shows that the link was not followed, neither to write the new picture nor to
    // clear the folder it led to.
    QCOMPARE(readBytes(path(QStringLiteral("elsewhere/image001.png"))), QByteArray("precious"));
    const QFileInfo pictures(folder + QStringLiteral("Ivanov_Ivan_files"));
    // isDir() follows links and would be true for the old link as well, so isSymLink() is needed
    // to show that a real folder took its place.
    QVERIFY(pictures.isDir() && !pictures.isSymLink());
    QCOMPARE(readBytes(pictures.filePath() + QStringLiteral("/image001.png")),
             readBytes(path(QStringLiteral("templates/img/logo.png"))));
}

// Two runs write to the same signature folder, first with a template that names two pictures and
// then with one that names none.
void TestSignaturePictures::picturesNoLongerNamedGo()
{
    // Pictures an earlier run wrote that the new .htm no longer names go; what the program
    // never names (another name, another extension) stays, and so does the folder with it.
    const QString folder = path(QStringLiteral("Signatures/"));
    const QString pictures = folder + QStringLiteral("Ivanov_Ivan_files/");
    QVERIFY(QDir().mkpath(pictures));
    // Of these, image007.png alone has the form the program uses, "image" with a number and then
    // the extension. The others differ by name, by the lacking number or by the added .txt, and
    // have to survive.
    for (const char* name : {"image007.png", "logo.png", "image.png", "image001.png.txt"})
        QVERIFY(writeBytes(pictures + QString::fromLatin1(name), "the user's"));
    RecordingHost host;
    LibreOfficeConverter rtf({QString(), m_profile.path()});
    SignatureServices services{m_plainText, rtf, m_opener};
    const ScopedCurrentDir cwd(path(QStringLiteral("templates")));
    // Written in sorted order, as the last check compares it with the folder listing directly: '.'
    // sorts before '0', so image.png comes first.
    const QStringList usersOwn{QStringLiteral("image.png"), QStringLiteral("image001.png.txt"),
                               QStringLiteral("logo.png")};

    GenerateSignature(person(QStringLiteral("relative_logo_template.htm")), host, services, folder);
    QCOMPARE(host.notices, QStringList());
    QStringList expected =
        usersOwn + QStringList{QStringLiteral("image001.png"), QStringLiteral("image002.png")};
    // After sorting, image001.png.txt stands between image001.png and image002.png, so appending
    // the new names at the end would not match the listing.
    expected.sort();
    // image007.png is gone, since the new .htm names just image001.png and image002.png.
    QCOMPARE(folderEntries(pictures), expected);

    // A template without pictures: none of the set's are left.
    GenerateSignature(person(QStringLiteral("word_cp1251_template.htm")), host, services, folder);
    QCOMPARE(host.notices, QStringList());
    // The pictures of the first run are removed too, while the folder stays because the user's
    // files are still in it.
    QCOMPARE(folderEntries(pictures), usersOwn);
}

KVARELIN_BROWSER_TEST_MAIN(TestSignaturePictures)
#include "tst_signaturepictures.moc"
