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

} // namespace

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

    QTest::newRow("filled") << u"<p>Иванов, Инженер</p>"_qs << QStringList();
    QTest::newRow("second name") << u"%username% и %username%"_qs << QStringList{u"%username%"_qs};
    QTest::newRow("several, named once, in filling order")
        << u"%email% %phone_mobile% %email% %username%"_qs
        << QStringList{u"%username%"_qs, u"%email%"_qs, u"%phone_mobile%"_qs};
    QTest::newRow("letter case is exact") << u"%USERNAME% %Email%"_qs << QStringList();
    QTest::newRow("unknown placeholder") << u"%company%"_qs << QStringList();
    QTest::newRow("extension") << u", внутр. %phone_int%"_qs << QStringList{u"%phone_int%"_qs};
}

void TestSignatureCheck::findsLeftoverPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, left);
    QCOMPARE(LeftoverPlaceholders(text), left);
}

void TestSignatureCheck::readsDeclaredCharsets_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("declared");

    QTest::newRow("none") << u"<html><head><title>x</title></head></html>"_qs << QStringList();
    QTest::newRow("meta charset") << u"<meta charset=\"utf-8\">"_qs << QStringList{u"utf-8"_qs};
    QTest::newRow("meta charset unquoted, upper case")
        << u"<META CHARSET=Windows-1251>"_qs << QStringList{u"Windows-1251"_qs};
    QTest::newRow("http-equiv")
        << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"_qs
        << QStringList{u"windows-1251"_qs};
    QTest::newRow("http-equiv, single quotes, spaces")
        << u"<meta http-equiv='content-type' content='text/html;charset = koi8-r'/>"_qs
        << QStringList{u"koi8-r"_qs};
    QTest::newRow("two declarations")
        << u"<meta charset=\"utf-8\">\r\n<meta http-equiv=\"Content-Type\" "
           u"content=\"text/html; charset=utf-16\">"_qs
        << QStringList{u"utf-8"_qs, u"utf-16"_qs};
    QTest::newRow("charset outside a meta tag")
        << u"<p>charset=utf-8</p><meta name=\"author\" content=\"x\">"_qs << QStringList();
}

void TestSignatureCheck::readsDeclaredCharsets()
{
    QFETCH(QString, html);
    QFETCH(QStringList, declared);
    QCOMPARE(DeclaredCharsets(html), declared);
}

void TestSignatureCheck::comparesCharsets_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("agrees");

    QTest::newRow("same") << u"utf-8"_qs << u"utf-8"_qs << true;
    QTest::newRow("case") << u"UTF-8"_qs << u"utf-8"_qs << true;
    QTest::newRow("utf8") << u"utf8"_qs << u"utf-8"_qs << true;
    QTest::newRow("cp1251 and windows-1251") << u"cp1251"_qs << u"windows-1251"_qs << true;
    QTest::newRow("win-1251") << u"win-1251"_qs << u"CP1251"_qs << true;
    QTest::newRow("x-cp1251") << u"x-cp1251"_qs << u"windows-1251"_qs << true;
    QTest::newRow("koi8r") << u"KOI8R"_qs << u"koi8-r"_qs << true;
    QTest::newRow("iso8859-5") << u"ISO_8859-5"_qs << u"iso8859-5"_qs << true;
    QTest::newRow("utf-16 for little-endian") << u"utf-16"_qs << u"utf-16le"_qs << true;
    QTest::newRow("utf-16 for big-endian") << u"UTF-16"_qs << u"utf-16be"_qs << true;
    QTest::newRow("utf-16le for little-endian") << u"utf-16le"_qs << u"utf-16le"_qs << true;
    QTest::newRow("ucs-2 is little-endian") << u"ucs-2"_qs << u"utf-16le"_qs << true;

    QTest::newRow("1251 for utf-8") << u"windows-1251"_qs << u"utf-8"_qs << false;
    QTest::newRow("utf-8 for 1251") << u"utf-8"_qs << u"windows-1251"_qs << false;
    QTest::newRow("1252 for 1251") << u"cp1252"_qs << u"windows-1251"_qs << false;
    QTest::newRow("utf-16be for little-endian") << u"utf-16be"_qs << u"utf-16le"_qs << false;
    QTest::newRow("utf-16 for utf-8") << u"utf-16"_qs << u"utf-8"_qs << false;
    QTest::newRow("koi8-r for koi8-u") << u"koi8-r"_qs << u"koi8-u"_qs << false;
}

void TestSignatureCheck::comparesCharsets()
{
    QFETCH(QString, declared);
    QFETCH(QString, written);
    QFETCH(bool, agrees);
    QCOMPARE(CharsetAgrees(declared, written), agrees);
}

void TestSignatureCheck::checksWrittenBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isHtml");
    QTest::addColumn<QByteArray>("systemCodePage");
    QTest::addColumn<QStringList>("problems");

    const QString head1251 = u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"_qs;
    const QString headUtf8 = u"<meta charset=\"utf-8\">\r\n"_qs;
    const QString headUtf16 = u"<meta charset=\"utf-16\">\r\n"_qs;
    const QString body = u"<p>Иванов Иван</p>\r\n"_qs;
    const QString mismatch = u"the HTML declares charset \"%1\", but the file is written in %2"_qs;

    QTest::newRow("UTF-8 mark, utf-8 declared")
        << withUtf8Mark(headUtf8 + body) << true << QByteArray("windows-1251") << QStringList();
    QTest::newRow("UTF-8 mark, 1251 declared")
        << withUtf8Mark(head1251 + body) << true << QByteArray("windows-1251")
        << QStringList{mismatch.arg(u"windows-1251"_qs, u"utf-8"_qs)};
    QTest::newRow("no mark in 1251, 1251 declared")
        << CodePage::fromName("windows-1251").encode(head1251 + body) << true
        << QByteArray("CP1251") << QStringList();
    QTest::newRow("no mark in 1251, utf-8 declared")
        << CodePage::fromName("windows-1251").encode(headUtf8 + body) << true
        << QByteArray("windows-1251") << QStringList{mismatch.arg(u"utf-8"_qs, u"windows-1251"_qs)};
    QTest::newRow("UTF-16LE, utf-16 declared")
        << utf16(headUtf16 + body, QStringConverter::Utf16LE, "\xFF\xFE") << true
        << QByteArray("UTF-8") << QStringList();
    QTest::newRow("UTF-16BE, utf-8 declared")
        << utf16(headUtf8 + body, QStringConverter::Utf16BE, "\xFE\xFF") << true
        << QByteArray("UTF-8") << QStringList{mismatch.arg(u"utf-8"_qs, u"utf-16be"_qs)};
    QTest::newRow("plain text is not asked about charsets")
        << withUtf8Mark(u"charset=windows-1251 <meta charset=\"koi8-r\">"_qs) << false
        << QByteArray("UTF-8") << QStringList();
    QTest::newRow("placeholder in UTF-16")
        << utf16(headUtf16 + u"<p>%username%</p>"_qs, QStringConverter::Utf16LE, "\xFF\xFE")
        << true << QByteArray("UTF-8")
        << QStringList{u"the placeholder %username% is left unfilled"_qs};
    QTest::newRow("placeholders and a mismatch")
        << withUtf8Mark(head1251 + u"%email% %phone_mobile%"_qs) << true << QByteArray("UTF-8")
        << QStringList{u"the placeholders %email%, %phone_mobile% are left unfilled"_qs,
                       mismatch.arg(u"windows-1251"_qs, u"utf-8"_qs)};
}

void TestSignatureCheck::checksWrittenBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isHtml);
    QFETCH(QByteArray, systemCodePage);
    QFETCH(QStringList, problems);
    QCOMPARE(CheckSignatureBytes(bytes, isHtml, CodePage::fromName(systemCodePage)), problems);
}

void TestSignatureCheck::checksFilesByTheirKind()
{
    CodePage::overrideSystem(CodePage::fromName("windows-1251"));
    QTemporaryDir dir;
    const QByteArray bytes = withUtf8Mark(u"<meta charset=\"windows-1251\"><p>%position%</p>"_qs);
    QVERIFY(writeBytes(dir.filePath(u"a.htm"_qs), bytes));
    QVERIFY(writeBytes(dir.filePath(u"a.txt"_qs), bytes));
    QVERIFY(writeBytes(dir.filePath(u"a.HTML"_qs), CodePage::fromName("windows-1251").encode(
                                                       u"<meta charset=\"cp1251\"><p>Иван</p>"_qs)));

    const QString placeholder = u"the placeholder %position% is left unfilled"_qs;
    QCOMPARE(CheckSignatureFile(dir.filePath(u"a.htm"_qs)),
             (QStringList{placeholder, u"the HTML declares charset \"windows-1251\", but the file is "
                                       u"written in utf-8"_qs}));
    QCOMPARE(CheckSignatureFile(dir.filePath(u"a.txt"_qs)), QStringList{placeholder});
    QCOMPARE(CheckSignatureFile(dir.filePath(u"a.HTML"_qs)), QStringList());
    QVERIFY_THROWS_EXCEPTION(ReportableError, CheckSignatureFile(dir.filePath(u"missing.htm"_qs)));
    CodePage::overrideSystem(std::nullopt);
}

QTEST_GUILESS_MAIN(TestSignatureCheck)
#include "tst_signaturecheck.moc"
