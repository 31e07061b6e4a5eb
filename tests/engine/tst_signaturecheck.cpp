#include "codepage.h"
#include "reportableerror.h"
#include "signaturecheck.h"
#include "testsupport.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding, const char* mark)
{
    return QByteArray(mark) + QStringEncoder(encoding).encode(text);
}

QByteArray withUtf8Mark(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

}  // namespace

class TestSignatureCheck : public QObject
{
    Q_OBJECT

private slots:
    void findsLeftoverPlaceholders_data();
    void findsLeftoverPlaceholders();
    void readsDeclaredCharsets_data();
    void readsDeclaredCharsets();
    void comparesCharsets_data();
    void comparesCharsets();
    void checksWrittenBytes_data();
    void checksWrittenBytes();
    void checksFilesByTheirKind();
};

void TestSignatureCheck::findsLeftoverPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("filled") << QStringLiteral("<p>Иванов, Инженер</p>") << QStringList();
    QTest::newRow("second name") << QStringLiteral("%username% и %username%")
                                 << QStringList{QStringLiteral("%username%")};
    QTest::newRow("several, named once, in filling order")
        << QStringLiteral("%email% %phone_mobile% %email% %username%")
        << QStringList{QStringLiteral("%username%"), QStringLiteral("%email%"),
                       QStringLiteral("%phone_mobile%")};
    QTest::newRow("letter case is exact") << QStringLiteral("%USERNAME% %Email%") << QStringList();
    QTest::newRow("unknown placeholder") << QStringLiteral("%company%") << QStringList();
    QTest::newRow("extension") << QStringLiteral(", внутр. %phone_int%")
                               << QStringList{QStringLiteral("%phone_int%")};
}

void TestSignatureCheck::findsLeftoverPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, left);
    QCOMPARE(leftoverPlaceholders(text), left);
}

void TestSignatureCheck::readsDeclaredCharsets_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("declared");

    QTest::newRow("none") << QStringLiteral("<html><head><title>x</title></head></html>")
                          << QStringList();
    QTest::newRow("meta charset") << QStringLiteral("<meta charset=\"utf-8\">")
                                  << QStringList{QStringLiteral("utf-8")};
    QTest::newRow("meta charset unquoted, upper case")
        << QStringLiteral("<META CHARSET=Windows-1251>")
        << QStringList{QStringLiteral("Windows-1251")};
    QTest::newRow("http-equiv") << QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">")
                                << QStringList{QStringLiteral("windows-1251")};
    QTest::newRow("http-equiv, single quotes, spaces")
        << QStringLiteral("<meta http-equiv='content-type' content='text/html;charset = koi8-r'/>")
        << QStringList{QStringLiteral("koi8-r")};
    QTest::newRow("two declarations")
        << QStringLiteral("<meta charset=\"utf-8\">\r\n<meta http-equiv=\"Content-Type\" "
                          "content=\"text/html; charset=utf-16\">")
        << QStringList{QStringLiteral("utf-8"), QStringLiteral("utf-16")};
    QTest::newRow("charset outside a meta tag")
        << QStringLiteral("<p>charset=utf-8</p><meta name=\"author\" content=\"x\">")
        << QStringList();
}

void TestSignatureCheck::readsDeclaredCharsets()
{
    QFETCH(QString, html);
    QFETCH(QStringList, declared);
    QCOMPARE(declaredCharsets(html), declared);
}

void TestSignatureCheck::comparesCharsets_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("agrees");

    QTest::newRow("same") << QStringLiteral("utf-8") << QStringLiteral("utf-8") << true;
    QTest::newRow("case") << QStringLiteral("UTF-8") << QStringLiteral("utf-8") << true;
    QTest::newRow("utf8") << QStringLiteral("utf8") << QStringLiteral("utf-8") << true;
    QTest::newRow("cp1251 and windows-1251")
        << QStringLiteral("cp1251") << QStringLiteral("windows-1251") << true;
    QTest::newRow("win-1251") << QStringLiteral("win-1251") << QStringLiteral("CP1251") << true;
    QTest::newRow("x-cp1251") << QStringLiteral("x-cp1251") << QStringLiteral("windows-1251")
                              << true;
    QTest::newRow("koi8r") << QStringLiteral("KOI8R") << QStringLiteral("koi8-r") << true;
    QTest::newRow("iso8859-5") << QStringLiteral("ISO_8859-5") << QStringLiteral("iso8859-5")
                               << true;
    QTest::newRow("utf-16 for little-endian")
        << QStringLiteral("utf-16") << QStringLiteral("utf-16le") << true;
    QTest::newRow("utf-16 for big-endian")
        << QStringLiteral("UTF-16") << QStringLiteral("utf-16be") << true;
    QTest::newRow("utf-16le for little-endian")
        << QStringLiteral("utf-16le") << QStringLiteral("utf-16le") << true;
    QTest::newRow("ucs-2 is little-endian")
        << QStringLiteral("ucs-2") << QStringLiteral("utf-16le") << true;

    QTest::newRow("1251 for utf-8")
        << QStringLiteral("windows-1251") << QStringLiteral("utf-8") << false;
    QTest::newRow("utf-8 for 1251")
        << QStringLiteral("utf-8") << QStringLiteral("windows-1251") << false;
    QTest::newRow("1252 for 1251")
        << QStringLiteral("cp1252") << QStringLiteral("windows-1251") << false;
    QTest::newRow("utf-16be for little-endian")
        << QStringLiteral("utf-16be") << QStringLiteral("utf-16le") << false;
    QTest::newRow("utf-16 for utf-8")
        << QStringLiteral("utf-16") << QStringLiteral("utf-8") << false;
    QTest::newRow("koi8-r for koi8-u")
        << QStringLiteral("koi8-r") << QStringLiteral("koi8-u") << false;
}

void TestSignatureCheck::comparesCharsets()
{
    QFETCH(QString, declared);
    QFETCH(QString, written);
    QFETCH(bool, agrees);
    QCOMPARE(charsetAgrees(declared, written), agrees);
}

void TestSignatureCheck::checksWrittenBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isHtml");
    QTest::addColumn<QByteArray>("systemCodePage");
    QTest::addColumn<QStringList>("problems");

    const QString head1251 = QStringLiteral(
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n");
    const QString headUtf8 = QStringLiteral("<meta charset=\"utf-8\">\r\n");
    const QString headUtf16 = QStringLiteral("<meta charset=\"utf-16\">\r\n");
    const QString body = QStringLiteral("<p>Иванов Иван</p>\r\n");
    const QString mismatch =
        QStringLiteral("the HTML declares charset \"%1\", but the file is written in %2");

    QTest::newRow("UTF-8 mark, utf-8 declared")
        << withUtf8Mark(headUtf8 + body) << true << QByteArray("windows-1251") << QStringList();
    QTest::newRow("UTF-8 mark, 1251 declared")
        << withUtf8Mark(head1251 + body) << true << QByteArray("windows-1251")
        << QStringList{mismatch.arg(QStringLiteral("windows-1251"), QStringLiteral("utf-8"))};
    QTest::newRow("no mark in 1251, 1251 declared")
        << CodePage::fromName("windows-1251").encode(head1251 + body) << true
        << QByteArray("CP1251") << QStringList();
    QTest::newRow("no mark in 1251, utf-8 declared")
        << CodePage::fromName("windows-1251").encode(headUtf8 + body) << true
        << QByteArray("windows-1251")
        << QStringList{mismatch.arg(QStringLiteral("utf-8"), QStringLiteral("windows-1251"))};
    QTest::newRow("UTF-16LE, utf-16 declared")
        << utf16(headUtf16 + body, QStringConverter::Utf16LE, "\xFF\xFE") << true
        << QByteArray("UTF-8") << QStringList();
    QTest::newRow("UTF-16BE, utf-8 declared")
        << utf16(headUtf8 + body, QStringConverter::Utf16BE, "\xFE\xFF") << true
        << QByteArray("UTF-8")
        << QStringList{mismatch.arg(QStringLiteral("utf-8"), QStringLiteral("utf-16be"))};
    QTest::newRow("plain text is not asked about charsets")
        << withUtf8Mark(QStringLiteral("charset=windows-1251 <meta charset=\"koi8-r\">")) << false
        << QByteArray("UTF-8") << QStringList();
    QTest::newRow("placeholder in UTF-16")
        << utf16(headUtf16 + QStringLiteral("<p>%username%</p>"), QStringConverter::Utf16LE,
                 "\xFF\xFE")
        << true << QByteArray("UTF-8")
        << QStringList{QStringLiteral("the placeholder %username% is left unfilled")};
    QTest::newRow("placeholders and a mismatch")
        << withUtf8Mark(head1251 + QStringLiteral("%email% %phone_mobile%")) << true
        << QByteArray("UTF-8")
        << QStringList{QStringLiteral("the placeholders %email%, %phone_mobile% are left unfilled"),
                       mismatch.arg(QStringLiteral("windows-1251"), QStringLiteral("utf-8"))};
}

void TestSignatureCheck::checksWrittenBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isHtml);
    QFETCH(QByteArray, systemCodePage);
    QFETCH(QStringList, problems);
    QCOMPARE(checkSignatureBytes(bytes, isHtml, CodePage::fromName(systemCodePage)), problems);
}

void TestSignatureCheck::checksFilesByTheirKind()
{
    const ScopedCodePage codePage("windows-1251");
    QTemporaryDir dir;
    const QByteArray bytes =
        withUtf8Mark(QStringLiteral("<meta charset=\"windows-1251\"><p>%position%</p>"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.htm")), bytes));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.txt")), bytes));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.HTML")),
                       CodePage::fromName("windows-1251")
                           .encode(QStringLiteral("<meta charset=\"cp1251\"><p>Иван</p>"))));

    const QString placeholder = QStringLiteral("the placeholder %position% is left unfilled");
    QCOMPARE(
        checkSignatureFile(dir.filePath(QStringLiteral("a.htm"))),
        (QStringList{placeholder,
                     QStringLiteral("the HTML declares charset \"windows-1251\", but the file is "
                                    "written in utf-8")}));
    QCOMPARE(checkSignatureFile(dir.filePath(QStringLiteral("a.txt"))), QStringList{placeholder});
    QCOMPARE(checkSignatureFile(dir.filePath(QStringLiteral("a.HTML"))), QStringList());
    QVERIFY_THROWS_EXCEPTION(ReportableError,
                             checkSignatureFile(dir.filePath(QStringLiteral("missing.htm"))));
}

QTEST_GUILESS_MAIN(TestSignatureCheck)
#include "tst_signaturecheck.moc"
