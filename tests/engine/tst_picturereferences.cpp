#include "signaturepictures.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// How references to pictures are read and rewritten, on real files in a temporary folder.
// Whole templates as Word, Outlook and builders write them: tests/signatureset.

namespace {

const QByteArray PictureStart = "\x89PNG\r\n\x1A\n";

}  // namespace

class TestPictureReferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void carriesPictures_data();
    void carriesPictures();
    void embedsPictures_data();
    void embedsPictures();

private:
    QTemporaryDir m_dir;
};

void TestPictureReferences::initTestCase()
{
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("img")));
    // Each file is known by its name, behind the start that makes it a picture.
    for (const QString& name :
         {QStringLiteral("logo.png"), QStringLiteral("my logo.png"), QStringLiteral("a&b.JPG")})
        QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("img/") + name),
                           PictureStart + name.toUtf8()));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("img/icon.svg")),
                       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg "
                       "xmlns=\"http://www.w3.org/2000/svg\"/>"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("O'Neil_#1%&_files")));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("O'Neil_#1%&_files/image001.png")),
                       PictureStart + "image001.png"));
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("img/id_rsa.png")),
                       "-----BEGIN OPENSSH PRIVATE KEY-----\n"));
}

void TestPictureReferences::carriesPictures_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("carried");
    QTest::addColumn<QStringList>("copies");   // "name in the folder: source file"
    QTest::addColumn<QStringList>("missing");  // references

    QTest::addRow("unquoted and single-quoted, one picture named twice")
        << QStringLiteral("<IMG SRC=img/logo.png width=9><td background='img/logo.png'>")
        << QStringLiteral("Ivanov")
        << QStringLiteral("<IMG SRC=\"Ivanov_files/image001.png\" width=9>"
                          "<td background=\"Ivanov_files/image001.png\">")
        << QStringList{QStringLiteral("image001.png: logo.png")} << QStringList();
    QTest::addRow("as typed on Windows, escaped and percent-encoded")
        << QStringLiteral("<img src=\" img\\my%20logo.png?v=2 \"><img src=\"./img/a&amp;b.JPG\">")
        << QStringLiteral("Ivanov")
        << QStringLiteral("<img src=\"Ivanov_files/image001.png\">"
                          "<img src=\"Ivanov_files/image002.jpg\">")
        << QStringList{QStringLiteral("image001.png: my logo.png"),
                       QStringLiteral("image002.jpg: a&b.JPG")}
        << QStringList();
    QTest::addRow("base name made fit for an address")
        << QStringLiteral("<img src=\"img/logo.png\">") << QStringLiteral("O'Neil_#1%&")
        << QStringLiteral("<img src=\"O%27Neil_%231%25%26_files/image001.png\">")
        << QStringList{QStringLiteral("image001.png: logo.png")} << QStringList();
    QTest::addRow("missing, and addresses elsewhere")
        << QStringLiteral("<img src=\"img/none.png\"><img src=\"//cdn.example/a.png\">"
                          "<img src=\"cid:image001.png@01D9\"><img src=\"\">")
        << QStringLiteral("Ivanov")
        << QStringLiteral("<img src=\"img/none.png\"><img src=\"//cdn.example/a.png\">"
                          "<img src=\"cid:image001.png@01D9\"><img src=\"\">")
        << QStringList() << QStringList{QStringLiteral("img/none.png")};
    // Only what a reader is shown: a script's source is no picture, a plain comment hides
    // its markup; a <base> decides where every link leads, so nothing is moved.
    // Regression test: a template could have any file the user may read (a key, a
    // password file) copied beside a signature that goes out with every message.
    QTest::addRow("only pictures are taken")
        << QStringLiteral("<img src=\"img/id_rsa.png\"><img src=\"img/icon.svg\">")
        << QStringLiteral("Ivanov")
        << QStringLiteral("<img src=\"img/id_rsa.png\"><img src=\"Ivanov_files/image001.svg\">")
        << QStringList{QStringLiteral("image001.svg: ")}
        << QStringList{QStringLiteral("img/id_rsa.png")};
    QTest::addRow("script, comment, base")
        << QStringLiteral(
               "<script src=\"img/logo.png\"></script><!-- <img src=\"img/logo.png\"> -->")
        << QStringLiteral("Ivanov")
        << QStringLiteral(
               "<script src=\"img/logo.png\"></script><!-- <img src=\"img/logo.png\"> -->")
        << QStringList() << QStringList();
    QTest::addRow("base element")
        << QStringLiteral("<base href=\"https://example.ru/\"><img src=\"img/logo.png\">")
        << QStringLiteral("Ivanov")
        << QStringLiteral("<base href=\"https://example.ru/\"><img src=\"img/logo.png\">")
        << QStringList() << QStringList();
}

void TestPictureReferences::carriesPictures()
{
    QFETCH(QString, html);
    QFETCH(QString, baseName);
    QFETCH(QString, carried);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, missing);

    SignaturePictures pictures(m_dir.path());
    const PicturedHtml result = pictures.carry(html, baseName);
    QCOMPARE(result.html, carried);
    QStringList written;
    for (const PictureFile& file : result.files) {
        const QByteArray name = file.bytes.startsWith(PictureStart)
                                    ? file.bytes.sliced(PictureStart.size())
                                    : QByteArray();
        written << file.name + QStringLiteral(": ") + QString::fromUtf8(name);
    }
    QCOMPARE(written, copies);
    QStringList told;
    for (const MissingPicture& picture : result.missing)
        told << picture.reference;
    QCOMPARE(told, missing);
}

void TestPictureReferences::embedsPictures_data()
{
    // "{type file}" stands for the data: URL of the file with that type, "<folder>" for the
    // folder the files are in.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("embedded");

    QTest::addRow("relative, every way of quoting, one picture twice")
        << QStringLiteral("<IMG SRC=img/logo.png width=9><td background='img/logo.png'>")
        << QStringLiteral("<IMG SRC=\"{image/png img/logo.png}\" width=9>"
                          "<td background=\"{image/png img/logo.png}\">");
    // As carry() names them beside the signature, a base name with odd letters included.
    QTest::addRow("in the picture folder of the signature")
        << QStringLiteral("<img src=\"O%27Neil_%231%25%26_files/image001.png\">")
        << QStringLiteral("<img src=\"{image/png O'Neil_#1%&_files/image001.png}\">");
    QTest::addRow("as typed on Windows, escaped, percent-encoded, absolute")
        << QStringLiteral(
               "<img src=\" img\\my%20logo.png \"><img src=\"./img/a&amp;b.JPG\">"
               "<img src=\"<folder>/img/icon.svg\"><img src=\"file://<folder>/img/logo.png\">")
        << QStringLiteral(
               "<img src=\"{image/png img/my logo.png}\"><img src=\"{image/png img/a&b.JPG}\">"
               "<img src=\"{image/svg+xml img/icon.svg}\"><img src=\"{image/png img/logo.png}\">");
    // Only Outlook shows VML, and Outlook shows no data: URL.
    const QString leftAlone = QStringLiteral(
        "<!--[if gte vml 1]><v:imagedata src=\"img/logo.png\"/><![endif]-->"
        "<img src=\"https://example.ru/a.png\"><img src=\"cid:image001.png@01D9\">"
        "<img src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\"><img src=\"img/none.png\">"
        "<img src=\"img/id_rsa.png\"><img src=\"file:///C:/Users/u/logo.png\">");
    QTest::addRow("what is left as written") << leftAlone << leftAlone;
    const QString base =
        QStringLiteral("<base href=\"https://example.ru/\"><img src=\"img/logo.png\">");
    QTest::addRow("base element") << base << base;
}

void TestPictureReferences::embedsPictures()
{
    QFETCH(QString, html);
    QFETCH(QString, embedded);

    html.replace(QStringLiteral("<folder>"), m_dir.path());
    static const QRegularExpression picture(QStringLiteral("\\{(\\S+) ([^}]+)\\}"));
    QString expected;
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : picture.globalMatch(embedded)) {
        const QString file = match.captured(2);
        const QString name = QFileInfo(file).fileName();
        expected += embedded.sliced(copied, match.capturedStart() - copied);
        expected += QStringLiteral("data:%1;filename=%2;base64,%3")
                        .arg(match.captured(1), QString::fromLatin1(QUrl::toPercentEncoding(name)),
                             QString::fromLatin1(readBytes(m_dir.filePath(file)).toBase64()));
        copied = match.capturedEnd();
    }
    expected += embedded.sliced(copied);
    QCOMPARE(SignaturePictures::embedded(html, m_dir.path()), expected);
}

QTEST_APPLESS_MAIN(TestPictureReferences)
#include "tst_picturereferences.moc"
