#include "reportableerror.h"
#include "testsupport.h"
#include "textbuffer.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TextEncoding)
Q_DECLARE_METATYPE(TextKind)

namespace {

const CodePage Cp1251 = CodePage::fromName("windows-1251");
const CodePage Utf8CodePage = CodePage::fromName("UTF-8");

QByteArray utf16le(const QString& text)
{
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray utf16be(const QString& text)
{
    QByteArray bytes = utf16le(text);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

}  // namespace

class TestTextBuffer : public QObject
{
    Q_OBJECT

private slots:
    void splitsAndJoinsLines_data();
    void splitsAndJoinsLines();
    void setTextKeepsTheEncoding();
    void loadsAndSavesByteExact_data();
    void loadsAndSavesByteExact();
    void refusesDamagedUtf8();
    void refusesLegacyTextWithoutAUsableCharset_data();
    void refusesLegacyTextWithoutAUsableCharset();
    void missingFileCannotBeOpened();
    void unwritablePathCannotBeCreated();
    void saveOfANeverLoadedBufferUsesTheCodePage();
    void saveReplacesLongerFile();
    void missingCharactersBecomeQuestionMarks();
    void htmlKeepsEveryLetter_data();
    void htmlKeepsEveryLetter();
    void refusesWhatIsNotText_data();
    void refusesWhatIsNotText();

private:
    QTemporaryDir m_dir;
};

void TestTextBuffer::splitsAndJoinsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("joined");

    QTest::newRow("empty") << QString() << QStringList() << QString();
    QTest::newRow("one line, no end")
        << QStringLiteral("a") << QStringList{QStringLiteral("a")} << QStringLiteral("a\r\n");
    QTest::newRow("final line end adds no line")
        << QStringLiteral("a\r\n") << QStringList{QStringLiteral("a")} << QStringLiteral("a\r\n");
    QTest::newRow("empty line kept")
        << QStringLiteral("a\r\n\r\n") << QStringList{QStringLiteral("a"), QString()}
        << QStringLiteral("a\r\n\r\n");
    QTest::newRow("only a line end")
        << QStringLiteral("\r\n") << QStringList{QString()} << QStringLiteral("\r\n");
    QTest::newRow("CR, LF and CR LF all end lines")
        << QStringLiteral("a\rb\nc\r\nd")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("d")}
        << QStringLiteral("a\r\nb\r\nc\r\nd\r\n");
    QTest::newRow("LF CR is two line ends")
        << QStringLiteral("a\n\rb")
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}
        << QStringLiteral("a\r\n\r\nb\r\n");
    QTest::newRow("NUL ends the text")
        << QStringLiteral("ab\ncd") + QChar(u'\0') + QStringLiteral("ef\ngh")
        << QStringList{QStringLiteral("ab"), QStringLiteral("cd")}
        << QStringLiteral("ab\r\ncd\r\n");
    QTest::newRow("NUL first") << QString(QChar(u'\0')) + QStringLiteral("abc") << QStringList()
                               << QString();
}

void TestTextBuffer::splitsAndJoinsLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, joined);

    TextBuffer buffer(Cp1251);
    buffer.SetText(text);
    QCOMPARE(buffer.lines(), lines);
    QCOMPARE(buffer.GetText(), joined);
}

void TestTextBuffer::setTextKeepsTheEncoding()
{
    const QString path = m_dir.filePath(QStringLiteral("be.htm"));
    QVERIFY(writeBytes(path, "\xFE\xFF" + utf16be(QStringLiteral("x"))));
    TextBuffer buffer(Cp1251);
    buffer.Load(path);
    buffer.SetText(QStringLiteral("другой текст"));
    QCOMPARE(buffer.encoding(), TextEncoding::Utf16BE);
}

void TestTextBuffer::loadsAndSavesByteExact_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("savedBytes");

    const QString name = QStringLiteral("Иван");
    const QByteArray nameUtf8 = name.toUtf8();
    const QByteArray crlf = "\r\n";

    QTest::newRow("UTF-8 with mark")
        << QByteArray("windows-1251") << "\xEF\xBB\xBF" + nameUtf8 + "\r\nx" << TextEncoding::Utf8
        << QStringList{name, QStringLiteral("x")} << "\xEF\xBB\xBF" + nameUtf8 + crlf + "x" + crlf;
    QTest::newRow("UTF-8 mark only")
        << QByteArray("windows-1251") << QByteArray("\xEF\xBB\xBF") << TextEncoding::Utf8
        << QStringList() << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("UTF-8 second mark is text")
        << QByteArray("windows-1251")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a")
        << TextEncoding::Utf8 << QStringList{QStringLiteral("\uFEFFa")}
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                      "a\r\n");
    QTest::newRow("UTF-16 LE") << QByteArray("windows-1251")
                               << "\xFF\xFE" + utf16le(name + QStringLiteral("\n"))
                               << TextEncoding::Utf16LE << QStringList{name}
                               << "\xFF\xFE" + utf16le(name + QStringLiteral("\r\n"));
    QTest::newRow("UTF-16 LE odd last byte dropped")
        << QByteArray("windows-1251") << "\xFF\xFE" + utf16le(QStringLiteral("AB")) + "\x43"
        << TextEncoding::Utf16LE << QStringList{QStringLiteral("AB")}
        << "\xFF\xFE" + utf16le(QStringLiteral("AB\r\n"));
    QTest::newRow("UTF-16 LE mark only")
        << QByteArray("windows-1251") << QByteArray("\xFF\xFE") << TextEncoding::Utf16LE
        << QStringList() << QByteArray("\xFF\xFE");
    QTest::newRow("UTF-16 BE") << QByteArray("windows-1251")
                               << "\xFE\xFF" + utf16be(name + QStringLiteral("\r"))
                               << TextEncoding::Utf16BE << QStringList{name}
                               << "\xFE\xFF" + utf16be(name + QStringLiteral("\r\n"));
    QTest::newRow("UTF-16 NUL cuts")
        << QByteArray("windows-1251")
        << "\xFF\xFE" + utf16le(QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("cd"))
        << TextEncoding::Utf16LE << QStringList{QStringLiteral("ab")}
        << "\xFF\xFE" + utf16le(QStringLiteral("ab\r\n"));
    QTest::newRow("windows-1251 without mark")
        << QByteArray("windows-1251") << QByteArray("\xC8\xE2\xE0\xED\n\xB8") << TextEncoding::Ansi
        << QStringList{name, QStringLiteral("ё")} << QByteArray("\xC8\xE2\xE0\xED\r\n\xB8\r\n");
    QTest::newRow("KOI8-R without mark")
        << QByteArray("KOI8-R") << QByteArray("\xE9\xD7\xC1\xCE") << TextEncoding::Ansi
        << QStringList{name} << QByteArray("\xE9\xD7\xC1\xCE\r\n");
    QTest::newRow("zero bytes, legacy code page")
        << QByteArray("windows-1251") << QByteArray() << TextEncoding::Ansi << QStringList()
        << QByteArray();
    QTest::newRow("LF only") << QByteArray("windows-1251") << QByteArray("a\nb\n")
                             << TextEncoding::Ansi
                             << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                             << QByteArray("a\r\nb\r\n");
    QTest::newRow("CR only") << QByteArray("windows-1251") << QByteArray("a\rb\r")
                             << TextEncoding::Ansi
                             << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                             << QByteArray("a\r\nb\r\n");
    QTest::newRow("NUL in the middle")
        << QByteArray("windows-1251") << QByteArray("ab\ncd\0ef", 8) << TextEncoding::Ansi
        << QStringList{QStringLiteral("ab"), QStringLiteral("cd")} << QByteArray("ab\r\ncd\r\n");
    // Where the system code page is UTF-8, mark-less text is read as UTF-8 and written
    // back with the UTF-8 mark.
    QTest::newRow("UTF-8 code page without mark")
        << QByteArray("UTF-8") << nameUtf8 << TextEncoding::Ansi << QStringList{name}
        << "\xEF\xBB\xBF" + nameUtf8 + crlf;
    QTest::newRow("zero bytes, UTF-8 code page")
        << QByteArray("UTF-8") << QByteArray() << TextEncoding::Ansi << QStringList()
        << QByteArray("\xEF\xBB\xBF");

    // Regression test: Word and Outlook save HTML in the Windows code page and declare it;
    // on a UTF-8 system every Cyrillic letter became U+FFFD. It is read in the declared
    // code page and written back in it, without a mark.
    const QString word = QStringLiteral("<meta http-equiv=Content-Type content=\"text/html; "
                                        "charset=windows-1251\"><p>ООО «Ромашка»</p>");
    QTest::newRow("Word's windows-1251 on a UTF-8 system")
        << QByteArray("UTF-8") << Cp1251.encode(word) << TextEncoding::Ansi << QStringList{word}
        << Cp1251.encode(word) + crlf;
    const QString western = QStringLiteral("<meta charset='cp1252'><p>Société Générale</p>");
    const QByteArray westernBytes = CodePage::fromName("windows-1252").encode(western);
    QTest::newRow("windows-1252 on a UTF-8 system")
        << QByteArray("UTF-8") << westernBytes << TextEncoding::Ansi << QStringList{western}
        << westernBytes + crlf;
}

void TestTextBuffer::loadsAndSavesByteExact()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QByteArray, fileBytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, savedBytes);

    const QString in = m_dir.filePath(QStringLiteral("in_template.htm"));
    const QString out = m_dir.filePath(QStringLiteral("out.htm"));
    QVERIFY(writeBytes(in, fileBytes));

    TextBuffer buffer(CodePage::fromName(codePage));
    buffer.Load(in);
    QCOMPARE(buffer.encoding(), encoding);
    QCOMPARE(buffer.lines(), lines);
    buffer.Save(out);
    QCOMPARE(readBytes(out), savedBytes);
}

void TestTextBuffer::refusesDamagedUtf8()
{
    const QString path = m_dir.filePath(QStringLiteral("broken.htm"));
    const QByteArray cases[] = {
        QByteArray("\xEF\xBB\xBFok \xC3\x28 end"),  // bad continuation byte
        QByteArray("\xEF\xBB\xBF\xC0\xAF"),         // overlong slash
        QByteArray("\xEF\xBB\xBF"
                   "abc\xD0"),  // cut-off last character
    };
    for (const QByteArray& bytes : cases) {
        QVERIFY(writeBytes(path, bytes));
        TextBuffer buffer(Cp1251);
        try {
            buffer.Load(path);
            QFAIL("a damaged UTF-8 file was accepted");
        } catch (const ReportableError& error) {
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
            QVERIFY2(error.text().contains(QStringLiteral("UTF-8")), qPrintable(error.text()));
        }
        QVERIFY(buffer.lines().isEmpty());
    }
}

void TestTextBuffer::refusesLegacyTextWithoutAUsableCharset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");

    const QByteArray company = Cp1251.encode(QStringLiteral("<p>ООО «Ромашка»</p>"));
    QTest::newRow("no declaration") << company << QStringLiteral("does not name its encoding");
    QTest::newRow("declares UTF-8 but is not")
        << "<meta charset=\"utf-8\">" + company << QStringLiteral("does not name its encoding");
    QTest::newRow("declares a charset nobody knows")
        << "<meta charset=\"x-klingon\">" + company << QStringLiteral("\"x-klingon\"");
}

// On a UTF-8 system, text that is not UTF-8 and does not say what it is would come out
// garbled; it is refused with what to do about it.
void TestTextBuffer::refusesLegacyTextWithoutAUsableCharset()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const QString path = m_dir.filePath(QStringLiteral("legacy_template.htm"));
    QVERIFY(writeBytes(path, bytes));
    TextBuffer buffer(Utf8CodePage);
    try {
        buffer.Load(path);
        QFAIL("text of an unknown code page was accepted");
    } catch (const ReportableError& error) {
        QVERIFY2(error.text().contains(path) && error.text().contains(said)
                     && error.text().contains(QStringLiteral("UTF-8")),
                 qPrintable(error.text()));
    }
}

void TestTextBuffer::missingFileCannotBeOpened()
{
    const QString path = m_dir.filePath(QStringLiteral("missing_template.htm"));
    TextBuffer buffer(Cp1251);
    try {
        buffer.Load(path);
        QFAIL("a missing file was loaded");
    } catch (const ReportableError& error) {
        QCOMPARE(error.text(), QStringLiteral("Cannot open file \"") + path
                                   + QStringLiteral("\". No such file or directory"));
    }
}

void TestTextBuffer::unwritablePathCannotBeCreated()
{
    const QString path = m_dir.filePath(QStringLiteral("no_such_folder/out.htm"));
    TextBuffer buffer(Cp1251);
    buffer.SetText(QStringLiteral("x"));
    try {
        buffer.Save(path);
        QFAIL("a file was created in a missing folder");
    } catch (const ReportableError& error) {
        QVERIFY2(error.text().startsWith(QStringLiteral("Cannot create file \"") + path
                                         + QStringLiteral("\". ")),
                 qPrintable(error.text()));
    }
}

void TestTextBuffer::saveOfANeverLoadedBufferUsesTheCodePage()
{
    const QString path = m_dir.filePath(QStringLiteral("fresh.txt"));
    TextBuffer buffer(Cp1251);
    buffer.SetText(QStringLiteral("Ёж €") + QChar(0x4E2D));  // the last one is not in windows-1251
    buffer.Save(path);
    QCOMPARE(readBytes(path), QByteArray("\xA8\xE6 \x88?\r\n"));
}

void TestTextBuffer::saveReplacesLongerFile()
{
    const QString path = m_dir.filePath(QStringLiteral("long.htm"));
    QVERIFY(writeBytes(path, QByteArray(1000, 'x')));
    TextBuffer buffer(Cp1251);
    buffer.SetText(QStringLiteral("short"));
    buffer.Save(path);
    QCOMPARE(readBytes(path), QByteArray("short\r\n"));
}

// Regression test: with a SUB character of its own in the text, the characters the code page
// lacks were written as SUB (0x1A) too, instead of "?".
void TestTextBuffer::missingCharactersBecomeQuestionMarks()
{
    const QString path = m_dir.filePath(QStringLiteral("sub.txt"));
    TextBuffer buffer(Cp1251);
    buffer.SetText(QString(QChar(0xFFFD)) + QChar(0x1A) + QChar(0x4E2D));
    buffer.Save(path);
    QCOMPARE(readBytes(path), QByteArray("?\x1A?\r\n"));
}

void TestTextBuffer::htmlKeepsEveryLetter_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("plainText");

    // Regression test: a Cyrillic name in a template Western Word saved (Windows-1252,
    // declared in its HTML) came out as "?????" in every file.
    QTest::newRow("Cyrillic in windows-1252")
        << QByteArray("windows-1252") << QStringLiteral("<p>Иван Müller</p>")
        << QByteArray("<p>&#1048;&#1074;&#1072;&#1085; M\xFCller</p>\r\n")
        << QByteArray("<p>???? M\xFCller</p>\r\n");
    QTest::newRow("outside the BMP, a lone surrogate, a replacement character")
        << QByteArray("windows-1251")
        << QStringLiteral("Ё\U0001F600") + QChar(0xD800) + QChar(0xFFFD)
        << QByteArray("\xA8&#128512;&#65533;&#65533;\r\n") << QByteArray("\xA8???\r\n");
    QTest::newRow("the text's own SUB stays")
        << QByteArray("KOI8-R") << QStringLiteral("Ж\x1A中") << QByteArray("\xF6\x1A&#20013;\r\n")
        << QByteArray("\xF6\x1A?\r\n");
    QTest::newRow("UTF-8 holds everything")
        << QByteArray("UTF-8") << QStringLiteral("中") << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\r\n")
        << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\r\n");
}

// An HTML file keeps a letter its code page lacks as a numeric character reference; the
// plain text has no such thing and keeps the platform's "?".
void TestTextBuffer::htmlKeepsEveryLetter()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, plainText);

    const QString templatePath = m_dir.filePath(QStringLiteral("empty_template.htm"));
    QVERIFY(writeBytes(templatePath, QByteArray()));
    TextBuffer buffer(CodePage::fromName(codePage));
    buffer.Load(templatePath);
    QCOMPARE(buffer.kind(), TextKind::Html);
    QCOMPARE(buffer.fileName(), templatePath);
    buffer.SetText(text);
    const QString path = m_dir.filePath(QStringLiteral("saved"));
    buffer.Save(path);
    QCOMPARE(readBytes(path), html);
    buffer.setKind(TextKind::PlainText);
    buffer.Save(path);
    QCOMPARE(readBytes(path), plainText);
}

void TestTextBuffer::refusesWhatIsNotText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");  // empty: the file is text

    const QString binary = QStringLiteral("is not a text file");
    QTest::newRow("UTF-32 LE") << QByteArray("\xFF\xFE\0\0<\0\0\0", 8) << QStringLiteral("UTF-32");
    QTest::newRow("UTF-32 BE") << QByteArray("\0\0\xFE\xFF\0\0\0<", 8) << QStringLiteral("UTF-32");
    QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06",
                                       26)
                         << binary;
    QTest::newRow("JPEG") << QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) << binary;
    QTest::newRow("Word document (ZIP)") << QByteArray("PK\x03\x04\x14\0\x06\0", 8) << binary;
    QTest::newRow("UTF-8 mark, then binary") << QByteArray("\xEF\xBB\xBF<p>\x01\x02</p>") << binary;
    QTest::newRow("UTF-16 mark, then binary")
        << "\xFF\xFE" + utf16le(QStringLiteral("<p>\x07</p>")) << binary;
    QTest::newRow("UTF-16 without its mark, Cyrillic")
        << utf16le(QStringLiteral("<p>Иван</p>")) << binary;
    // Text as editors leave it: a NUL (the text ends there), DOS's end-of-file SUB,
    // terminal colours, tabs, form feeds.
    QTest::newRow("NUL, SUB, ESC, tab, form feed")
        << QByteArray("<p>\tx\f</p>\x1B[0m\x1A\0tail", 20) << QString();
}

// Regression test: a picture or a Word document picked as the template became a garbled
// signature, and a UTF-32 template an empty one.
void TestTextBuffer::refusesWhatIsNotText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);

    const QString path = m_dir.filePath(QStringLiteral("picked_template.htm"));
    QVERIFY(writeBytes(path, bytes));
    for (const CodePage& codePage : {Cp1251, Utf8CodePage}) {
        TextBuffer buffer(codePage);
        try {
            buffer.Load(path);
            QVERIFY2(said.isEmpty(), "a file that is not text was loaded");
        } catch (const ReportableError& error) {
            QVERIFY2(!said.isEmpty(), qPrintable(error.text()));
            QVERIFY2(error.text().contains(path) && error.text().contains(said),
                     qPrintable(error.text()));
        }
    }
}

QTEST_APPLESS_MAIN(TestTextBuffer)
#include "tst_textbuffer.moc"
