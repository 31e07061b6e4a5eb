#include "csvreader.h"
#include "phonenumber.h"
#include "stafflist.h"
#include "usageerror.h"

#include <QTest>

// The command line's own reading of what people type: phone numbers, extensions and
// staff lists. The executable's tests (tst_cli) run these through the real program.

using Records = QList<QStringList>;

class TestCliInput : public QObject
{
    Q_OBJECT

private slots:
    void normalizesMobileNumbers_data();
    void normalizesMobileNumbers();
    void takesThreeDigitExtensions_data();
    void takesThreeDigitExtensions();
    void parsesCsv_data();
    void parsesCsv();
    void refusesCsvItCannotRead_data();
    void refusesCsvItCannotRead();
    void readsStaffColumns();
    void checksStaffRows_data();
    void checksStaffRows();
    void staffListNeedsANameColumn_data();
    void staffListNeedsANameColumn();
};

void TestCliInput::normalizesMobileNumbers_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");  // empty: refused

    const QString number = u"+7 912 345 67 89"_qs;
    QTest::newRow("8 with hyphens") << u"8 912 345-67-89"_qs << number;
    QTest::newRow("+7 with brackets") << u"+7 (912) 345 67 89"_qs << number;
    QTest::newRow("ten digits") << u"9123456789"_qs << number;
    QTest::newRow("eleven from 8") << u"89123456789"_qs << number;
    QTest::newRow("eleven from 7") << u"79123456789"_qs << number;
    QTest::newRow("+7 run together") << u"+79123456789"_qs << number;
    QTest::newRow("the window's own form") << number << number;
    QTest::newRow("no-break spaces, padding") << u" 8\u00A0912\u00A0345\u00A067\u00A089 "_qs << number;
    QTest::newRow("other leading digit") << u"4951234567"_qs << u"+7 495 123 45 67"_qs;

    QTest::newRow("too few digits") << u"912345678"_qs << QString();
    QTest::newRow("too many digits") << u"891234567890"_qs << QString();
    QTest::newRow("country code 3") << u"39123456789"_qs << QString();
    QTest::newRow("+8") << u"+89123456789"_qs << QString();
    QTest::newRow("+ with ten digits") << u"+9123456789"_qs << QString();
    QTest::newRow("+ inside") << u"8+9123456789"_qs << QString();
    QTest::newRow("letters") << u"8 912 ABC-67-89"_qs << QString();
    QTest::newRow("extension mark") << u"8 912 345-67-89 доб. 1"_qs << QString();
    QTest::newRow("slash") << u"8/912/345/67/89"_qs << QString();
    QTest::newRow("non-ASCII digits") << u"٩١٢٣٤٥٦٧٨٩"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestCliInput::normalizesMobileNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QCOMPARE(NormalizeMobile(typed).value_or(QString()), field);
}

void TestCliInput::takesThreeDigitExtensions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");  // empty: refused

    QTest::newRow("three digits") << u"012"_qs << u"012"_qs;
    QTest::newRow("none") << u"000"_qs << u"000"_qs;
    QTest::newRow("padded") << u" 345 "_qs << u"345"_qs;
    QTest::newRow("two") << u"12"_qs << QString();
    QTest::newRow("four") << u"1234"_qs << QString();
    QTest::newRow("letter") << u"12a"_qs << QString();
    QTest::newRow("inner space") << u"1 2"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestCliInput::takesThreeDigitExtensions()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QCOMPARE(NormalizeExtension(typed).value_or(QString()), field);
}

void TestCliInput::parsesCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("records");
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("commas")
        << QByteArray("a,b\r\n1,2\r\n") << Records{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("semicolons, told by the header")
        << QByteArray("ФИО;Должность\nИванов, Иван;Инженер\n")
        << Records{{u"ФИО"_qs, u"Должность"_qs}, {u"Иванов, Иван"_qs, u"Инженер"_qs}}
        << QList<int>{1, 2};
    QTest::newRow("byte-order mark, semicolons")
        << QByteArray("\xEF\xBB\xBF" "a;b\n1;2") << Records{{"a", "b"}, {"1", "2"}}
        << QList<int>{1, 2};
    QTest::newRow("quoted separator, quote and line break")
        << QByteArray("a,b\n\"x, y\",\"he said \"\"hi\"\"\"\n\"two\r\nlines\",z\nlast,1\n")
        << Records{{"a", "b"}, {"x, y", "he said \"hi\""}, {"two\r\nlines", "z"}, {"last", "1"}}
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("quoted semicolon in a semicolon header")
        << QByteArray("\"a;1\";b;c\n1;2;3\n") << Records{{"a;1", "b", "c"}, {"1", "2", "3"}}
        << QList<int>{1, 2};
    QTest::newRow("empty lines give no record")
        << QByteArray("a\n\n1\n\r\n2\n") << Records{{"a"}, {"1"}, {"2"}} << QList<int>{1, 2, 3};
    QTest::newRow("spaces around unquoted cells dropped")
        << QByteArray(" a , b \n\" 1 \", 2\n") << Records{{"a", "b"}, {" 1 ", "2"}}
        << QList<int>{1, 2};
}

void TestCliInput::parsesCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Records, records);
    QFETCH(QList<int>, numbers);

    const QList<CsvRecord> parsed = ParseCsv(bytes, u"staff.csv"_qs);
    Records fields;
    QList<int> parsedNumbers;
    for (const CsvRecord& record : parsed) {
        fields.append(record.fields);
        parsedNumbers.append(record.number);
    }
    QCOMPARE(fields, records);
    QCOMPARE(parsedNumbers, numbers);
}

void TestCliInput::refusesCsvItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("Windows-1251")
        << QByteArray("\xD4\xC8\xCE\n\xC8\xE2\xE0\xED\xEE\xE2\n")
        << u"staff.csv is not UTF-8 text; save the staff list as \"CSV UTF-8\""_qs;
    QTest::newRow("stray quote")
        << QByteArray("a,b\nx,y\n\"Ваня\" Иванов,1\n")
        << u"staff.csv, row 3: a quote (\") stands inside a cell that does not start with one, "
           u"or text follows a closing quote; put such a cell in quotes and double the quotes "
           u"inside it"_qs;
    QTest::newRow("quote left open")
        << QByteArray("a,b\n\"open,1\n")
        << u"staff.csv ends inside a quoted cell: a closing quote (\") is missing"_qs;
}

void TestCliInput::refusesCsvItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        ParseCsv(bytes, u"staff.csv"_qs);
        QFAIL("the file was read");
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), message);
    }
}

void TestCliInput::readsStaffColumns()
{
    const QList<CsvRecord> records = ParseCsv(
        QByteArray(" фио ;EMAIL;Отдел;Мобильный;Дополнительный;Внутренний\n"
                   "Иванов Иван;i@x.ru;ИТ;8 912 345-67-89;;012\n"
                   ";;;\n"
                   "Петров Пётр\n"),
        u"staff.csv"_qs);
    const StaffList staff = ReadStaffList(records, u"staff.csv"_qs);

    QCOMPARE(staff.Title(StaffColumn::FullName), u"фио"_qs);
    QCOMPARE(staff.Title(StaffColumn::Position), QString());
    QCOMPARE(staff.unusedColumns, QStringList{u"Отдел"_qs});
    QCOMPARE(staff.rows.size(), 2);  // the row of empty cells is passed over
    QCOMPARE(staff.rows[0].row, 2);
    QCOMPARE(staff.rows[1].row, 4);

    const TSignatureInput first = InputForStaffRow(staff.rows[0], staff, u"t.htm"_qs);
    QCOMPARE(first.FullName, u"Иванов Иван"_qs);
    QCOMPARE(first.Email, u"i@x.ru"_qs);
    QCOMPARE(first.InternalNumber, u"012"_qs);
    QCOMPARE(first.Mobile, u"+7 912 345 67 89"_qs);
    QCOMPARE(first.ExtraMobileOn, false);

    // Missing cells take the window's initial values.
    const TSignatureInput second = InputForStaffRow(staff.rows[1], staff, u"t.htm"_qs);
    QCOMPARE(second.Position, QString());
    QCOMPARE(second.InternalNumber, u"000"_qs);
    QCOMPARE(second.Mobile, u"+7"_qs + QString(14, u' '));
    QCOMPARE(second.ExtraMobile, second.Mobile);
    QCOMPARE(second.ExtraMobileOn, false);
}

void TestCliInput::checksStaffRows_data()
{
    QTest::addColumn<QByteArray>("row");  // under the header ФИО,Должность,E-mail,Мобильный
    QTest::addColumn<QString>("message");  // empty: taken

    QTest::newRow("tab and line break in the position")
        << QByteArray("Иванов Иван,\"Инженер\tсвязи\r\nотдел\",i@x.ru,") << QString();
    QTest::newRow("NUL in the position")
        << QByteArray("Иванов Иван,Инж") + '\0' + "енер,i@x.ru,"
        << u"column \"Должность\": the control character U+0000 cannot go into a signature"_qs;
    QTest::newRow("escape in the e-mail")
        << QByteArray("Иванов Иван,,i\x1b@x.ru,")
        << u"column \"E-mail\": the control character U+001B cannot go into a signature"_qs;
    QTest::newRow("control character in the name")
        << QByteArray("Иванов\x01Иван,,,")
        << u"column \"ФИО\": the control character U+0001 cannot go into a signature"_qs;
    QTest::newRow("line break in the name")
        << QByteArray("\"Иванов\nИван\",,,")
        << u"column \"ФИО\": a line break cannot go into a file name"_qs;
    QTest::newRow("carriage return in the name")
        << QByteArray("\"Иванов\rИван\",,,")
        << u"column \"ФИО\": a line break cannot go into a file name"_qs;
    QTest::newRow("empty name") << QByteArray(" ,Инженер,,") << u"column \"ФИО\" is empty"_qs;
    QTest::newRow("bad mobile")
        << QByteArray("Иванов Иван,,,12345")
        << u"column \"Мобильный\": \"12345\" is not a mobile number; give 10 digits, or 11 "
           u"starting with 7 or 8, e.g. \"8 912 345-67-89\""_qs;
}

void TestCliInput::checksStaffRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, message);

    const StaffList staff = ReadStaffList(
        ParseCsv(QByteArray("ФИО,Должность,E-mail,Мобильный\n") + row + '\n', u"staff.csv"_qs),
        u"staff.csv"_qs);
    QCOMPARE(staff.rows.size(), 1);
    try {
        const TSignatureInput input = InputForStaffRow(staff.rows[0], staff, u"t.htm"_qs);
        QVERIFY2(message.isEmpty(), "the row was taken");
        QCOMPARE(input.Position, staff.rows[0].position);
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), message);
    }
}

void TestCliInput::staffListNeedsANameColumn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("no name column")
        << QByteArray("Фамилия,email\nИванов,i@x.ru\n")
        << u"staff.csv: the header (row 1) has no \"ФИО\" (full_name) column"_qs;
    QTest::newRow("name column twice")
        << QByteArray("ФИО,full_name\nИванов,Иванов\n")
        << u"staff.csv: the columns \"ФИО\" and \"full_name\" are the same column"_qs;
    QTest::newRow("empty file") << QByteArray("\xEF\xBB\xBF")
                                << u"staff.csv is empty: it needs a header row"_qs;
}

void TestCliInput::staffListNeedsANameColumn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        ReadStaffList(ParseCsv(bytes, u"staff.csv"_qs), u"staff.csv"_qs);
        QFAIL("the staff list was read");
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), message);
    }
}

QTEST_GUILESS_MAIN(TestCliInput)
#include "tst_cliinput.moc"
