/*
 * Runs rows of typed phone numbers, extensions and CSV bytes through the input functions and
 * compares the values, or the full error texts, with expected ones. Staff data passes through
 * three steps: parseCsv turns bytes into numbered records, readStaffList matches the header to
 * known columns and keeps the rows, and inputForStaffRow turns one row into a TSignatureInput. A
 * fault in the file or its header is expected as a UsageError, a fault in a single row as a
 * ReportableError raised when that row is converted. Since messages are compared word for word, a
 * change of wording or column title must be made here too.
 */
#include "csvreader.h"
#include "phonenumber.h"
#include "stafflist.h"
#include "usageerror.h"

#include <QTest>

// The command line's own reading of what people type: phone numbers, extensions and
// staff lists. The executable's tests (tst_cli) run these through the real program.

using Records = QList<QStringList>;

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// "_data", which fills its table; renaming one without the other leaves QFETCH without data.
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
    void keepsTheRowsBeforeAnOpenQuote();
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

    // The one accepted shape: "+7", then groups of 3, 3, 2 and 2 digits split by plain spaces. An
    // input already in this shape must come back unchanged.
    const QString number = QStringLiteral("+7 912 345 67 89");
    QTest::newRow("8 with hyphens") << QStringLiteral("8 912 345-67-89") << number;
    QTest::newRow("+7 with brackets") << QStringLiteral("+7 (912) 345 67 89") << number;
    QTest::newRow("ten digits") << QStringLiteral("9123456789") << number;
    QTest::newRow("eleven from 8") << QStringLiteral("89123456789") << number;
    QTest::newRow("eleven from 7") << QStringLiteral("79123456789") << number;
    QTest::newRow("+7 run together") << QStringLiteral("+79123456789") << number;
    QTest::newRow("the window's own form") << number << number;
    QTest::newRow("no-break spaces, padding")
        << QStringLiteral(" 8\u00A0912\u00A0345\u00A067\u00A089 ") << number;
    // Ten digits get "+7" in front whatever the first digit is, so 4951234567 becomes +7 495 123
    // 45 67; a leading 9 is not required.
    QTest::newRow("other leading digit")
        << QStringLiteral("4951234567") << QStringLiteral("+7 495 123 45 67");

    // Without a "+", the digit count decides: 9 and 12 digits are refused, and 11 digits pass if
    // the first is 7 or 8, which is replaced by "+7".
    QTest::newRow("too few digits") << QStringLiteral("912345678") << QString();
    QTest::newRow("too many digits") << QStringLiteral("891234567890") << QString();
    QTest::newRow("country code 3") << QStringLiteral("39123456789") << QString();
    // The trunk prefix 8 with a "+": no country code starts with 89.
    QTest::newRow("+8 before a mobile number") << QStringLiteral("+8 912 345 67 89") << number;
    QTest::newRow("+8 before a landline: +84 is Viet Nam's")
        << QStringLiteral("+8 495 123-45-67") << QString();
    QTest::newRow("another country") << QStringLiteral("+375 29 123-45-67") << QString();
    // The same ten digits pass without the "+". With it, the digits must begin with a country
    // code, so no 7 is put in front.
    QTest::newRow("+ with ten digits") << QStringLiteral("+9123456789") << QString();
    // Dropping the "+" would leave eleven digits starting with 8, a valid number; the case shows
    // that a "+" is accepted in front and not in the middle.
    QTest::newRow("+ inside") << QStringLiteral("8+9123456789") << QString();
    QTest::newRow("letters") << QStringLiteral("8 912 ABC-67-89") << QString();
    QTest::newRow("extension mark") << QStringLiteral("8 912 345-67-89 доб. 1") << QString();
    QTest::newRow("slash") << QStringLiteral("8/912/345/67/89") << QString();
    // Ten characters that Unicode classes as digits, so a check built on QChar::isDigit() would
    // let them through; just 0 to 9 may count.
    QTest::newRow("non-ASCII digits") << QStringLiteral("٩١٢٣٤٥٦٧٨٩") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestCliInput::normalizesMobileNumbers()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    // A refusal comes back as an empty optional; value_or turns it into the empty string that
    // marks refusal in the table.
    QCOMPARE(normalizeMobile(typed).value_or(QString()), field);
}

void TestCliInput::takesThreeDigitExtensions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");  // empty: refused

    QTest::newRow("three digits") << QStringLiteral("012") << QStringLiteral("012");
    // 000 is a valid value, not a refusal. It is also what a staff row with an empty extension
    // cell ends up with, as readsStaffColumns checks.
    QTest::newRow("none") << QStringLiteral("000") << QStringLiteral("000");
    QTest::newRow("padded") << QStringLiteral(" 345 ") << QStringLiteral("345");
    QTest::newRow("two") << QStringLiteral("12") << QString();
    QTest::newRow("four") << QStringLiteral("1234") << QString();
    QTest::newRow("letter") << QStringLiteral("12a") << QString();
    // Three characters long but still refused: spaces are trimmed at the ends, not removed from
    // the middle.
    QTest::newRow("inner space") << QStringLiteral("1 2") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestCliInput::takesThreeDigitExtensions()
{
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QCOMPARE(normalizeExtension(typed).value_or(QString()), field);
}

// The numbers column holds the record numbers that messages cite as rows. They count records from
// the header as 1, not lines of the file.
void TestCliInput::parsesCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("records");
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("commas") << QByteArray("a,b\r\n1,2\r\n") << Records{{"a", "b"}, {"1", "2"}}
                            << QList<int>{1, 2};
    // The header holds a semicolon and no comma, so semicolon is the separator for the whole file
    // and the comma in "Иванов, Иван" stays part of the cell.
    QTest::newRow("semicolons, told by the header")
        << QByteArray("ФИО;Должность\nИванов, Иван;Инженер\n")
        << Records{{QStringLiteral("ФИО"), QStringLiteral("Должность")},
                   {QStringLiteral("Иванов, Иван"), QStringLiteral("Инженер")}}
        << QList<int>{1, 2};
    // The mark must not stick to the first cell, or its title would no longer match. The literal
    // is split because a \x escape takes in all hex digits that follow, and the "a" would be one
    // of them.
    QTest::newRow("byte-order mark, semicolons")
        << QByteArray("\xEF\xBB\xBF"
                      "a;b\n1;2")
        << Records{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2};
    QTest::newRow("quoted separator, quote and line break")
        << QByteArray("a,b\n\"x, y\",\"he said \"\"hi\"\"\"\n\"two\r\nlines\",z\nlast,1\n")
        << Records{{"a", "b"}, {"x, y", "he said \"hi\""}, {"two\r\nlines", "z"}, {"last", "1"}}
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("quoted semicolon in a semicolon header")
        << QByteArray("\"a;1\";b;c\n1;2;3\n") << Records{{"a;1", "b", "c"}, {"1", "2", "3"}}
        << QList<int>{1, 2};
    QTest::newRow("empty lines give no record")
        << QByteArray("a\n\n1\n\r\n2\n") << Records{{"a"}, {"1"}, {"2"}} << QList<int>{1, 2, 3};
    // Quotes protect padding: " 1 " keeps its spaces, while the unquoted 2 after the comma loses
    // its own.
    QTest::newRow("spaces around unquoted cells dropped")
        << QByteArray(" a , b \n\" 1 \", 2\n") << Records{{"a", "b"}, {" 1 ", "2"}}
        << QList<int>{1, 2};
}

void TestCliInput::parsesCsv()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Records, records);
    QFETCH(QList<int>, numbers);

    const QList<CsvRecord> parsed = parseCsv(bytes, QStringLiteral("staff.csv"));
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

    // Not valid UTF-8: 0xD4 announces a two-byte character, but the next byte, 0xC8, is not a
    // continuation byte.
    QTest::newRow("Windows-1251")
        << QByteArray("\xD4\xC8\xCE\n\xC8\xE2\xE0\xED\xEE\xE2\n")
        << QStringLiteral("staff.csv is not UTF-8 text; save the staff list as \"CSV UTF-8\"");
    QTest::newRow("stray quote")
        << QByteArray("a,b\nx,y\n\"Ваня\" Иванов,1\n")
        << QStringLiteral(
               "staff.csv, row 3: a quote (\") stands inside a cell that does not start with one, "
               "or text follows a closing quote; put such a cell in quotes and double the quotes "
               "inside it");
    // Every row after the open quote would be one cell: which rows were meant is anyone's guess.
    QTest::newRow("quote left open in the middle")
        << QByteArray("a,b\nx,\"open\ny,1\nz,2\n")
        << QStringLiteral(
               "staff.csv, row 2: a quote (\") opens a cell that is never closed, so "
               "every line after it would be read into that cell; add the closing quote");
}

// An open quote is tolerated in the last record, where no further lines can be swallowed; with
// lines after it, parseCsv refuses the file, as in refusesCsvItCannotRead.
void TestCliInput::keepsTheRowsBeforeAnOpenQuote()
{
    // A copy broken off inside a quoted cell: the rows before it still count, that row is an
    // error of its own, and a header left open is the file's error.
    const QList<CsvRecord> records =
        parseCsv(QStringLiteral("ФИО,Должность\nИванов Иван,Инженер\nПетров Пётр,\"Нач\n").toUtf8(),
                 QStringLiteral("staff.csv"));
    QCOMPARE(records.size(), 3);
    QVERIFY(!records[1].endsInsideQuote);
    QVERIFY(records[2].endsInsideQuote);
    // The broken row is kept here and refused later by inputForStaffRow, so a caller can still use
    // the rows before it.
    const StaffList staff = readStaffList(records, QStringLiteral("staff.csv"));
    QCOMPARE(staff.rows.size(), 2);
    QCOMPARE(inputForStaffRow(staff.rows[0], staff, QStringLiteral("t.htm")).Position,
             QStringLiteral("Инженер"));
    try {
        // The row has 2 cells, as many as the header, so the cell count cannot give it away; the
        // open quote has to be carried along with the row.
        inputForStaffRow(staff.rows[1], staff, QStringLiteral("t.htm"));
        QFAIL("the row cut off was taken");
    } catch (const ReportableError& error) {
        QCOMPARE(error.text(), QStringLiteral("the file ends inside a quoted cell of this row, "
                                              "which has 2 cells where the header has 2: a "
                                              "closing quote (\") is missing, or the file is cut "
                                              "short"));
    }
    try {
        readStaffList(parseCsv("a,\"b\n", QStringLiteral("staff.csv")),
                      QStringLiteral("staff.csv"));
        QFAIL("a header left open was taken");
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), QStringLiteral("staff.csv ends inside a quoted cell of its header "
                                              "(row 1): a closing quote (\") is missing"));
    }
}

void TestCliInput::refusesCsvItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        parseCsv(bytes, QStringLiteral("staff.csv"));
        QFAIL("the file was read");
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), message);
    }
}

void TestCliInput::readsStaffColumns()
{
    // The header mixes case and padding to show that titles match regardless of both. The third
    // record has 4 empty cells against 6 in the header, yet it is skipped rather than reported as
    // cut short.
    const QList<CsvRecord> records =
        parseCsv(QByteArray(" фио ;EMAIL;Отдел;Мобильный;Дополнительный;Внутренний\n"
                            "Иванов Иван;i@x.ru;ИТ;8 912 345-67-89;;012\n"
                            ";;;\n"
                            "Петров Пётр;;;;;\n"),
                 QStringLiteral("staff.csv"));
    const StaffList staff = readStaffList(records, QStringLiteral("staff.csv"));

    // The title is the file's own spelling, trimmed, so messages can name the column as the user
    // wrote it. A column the file lacks has an empty title.
    QCOMPARE(staff.title(StaffColumn::FullName), QStringLiteral("фио"));
    QCOMPARE(staff.title(StaffColumn::Position), QString());
    QCOMPARE(staff.unusedColumns, QStringList{QStringLiteral("Отдел")});
    QCOMPARE(staff.rows.size(), 2);  // the row of empty cells is passed over
    QCOMPARE(staff.rows[0].row, 2);
    // The skipped row still uses up number 3, so later messages point at the right record.
    QCOMPARE(staff.rows[1].row, 4);

    const TSignatureInput first = inputForStaffRow(staff.rows[0], staff, QStringLiteral("t.htm"));
    QCOMPARE(first.FullName, QStringLiteral("Иванов Иван"));
    QCOMPARE(first.Email, QStringLiteral("i@x.ru"));
    QCOMPARE(first.InternalNumber, QStringLiteral("012"));
    QCOMPARE(first.Mobile, QStringLiteral("+7 912 345 67 89"));
    QCOMPARE(first.ExtraMobileOn, false);

    // Empty cells take the window's initial values.
    const TSignatureInput second = inputForStaffRow(staff.rows[1], staff, QStringLiteral("t.htm"));
    QCOMPARE(second.Position, QString());
    QCOMPARE(second.InternalNumber, QStringLiteral("000"));
    // "+7" and 14 spaces make 16 characters, the length of "+7 912 345 67 89".
    QCOMPARE(second.Mobile, QStringLiteral("+7") + QString(14, u' '));
    QCOMPARE(second.ExtraMobile, second.Mobile);
    QCOMPARE(second.ExtraMobileOn, false);
}

void TestCliInput::checksStaffRows_data()
{
    QTest::addColumn<QByteArray>("row");  // under the header ФИО,Должность,E-mail,Мобильный
    QTest::addColumn<QString>("message");  // empty: taken

    // Accepted: a position may hold tabs and line breaks, unlike a name. The trailing comma
    // supplies the empty fourth cell, without which the row would fail on its cell count.
    QTest::newRow("tab and line break in the position")
        << QByteArray("Иванов Иван,\"Инженер\tсвязи\r\nотдел\",i@x.ru,") << QString();
    // The NUL is appended as a char because a QByteArray built from a literal ends at the first
    // NUL.
    QTest::newRow("NUL in the position")
        << QByteArray("Иванов Иван,Инж") + '\0' + "енер,i@x.ru,"
        << QStringLiteral(
               "column \"Должность\": the control character U+0000 cannot go into a signature");
    QTest::newRow("escape in the e-mail")
        << QByteArray("Иванов Иван,,i\x1b@x.ru,")
        << QStringLiteral(
               "column \"E-mail\": the control character U+001B cannot go into a signature");
    QTest::newRow("control character in the name")
        << QByteArray("Иванов\x01Иван,,,")
        << QStringLiteral(
               "column \"ФИО\": the control character U+0001 cannot go into a signature");
    QTest::newRow("line break in the name")
        << QByteArray("\"Иванов\nИван\",,,")
        << QStringLiteral("column \"ФИО\": a line break cannot go into a file name");
    QTest::newRow("carriage return in the name")
        << QByteArray("\"Иванов\rИван\",,,")
        << QStringLiteral("column \"ФИО\": a line break cannot go into a file name");
    // The name is empty once trimmed, but the filled position keeps the row from being passed over
    // as blank.
    QTest::newRow("empty name") << QByteArray(" ,Инженер,,")
                                << QStringLiteral("column \"ФИО\" is empty");
    QTest::newRow("bad mobile")
        << QByteArray("Иванов Иван,,,12345")
        << QStringLiteral(
               "column \"Мобильный\": \"12345\" is not a mobile number; give 10 digits, or 11 "
               "starting with 7 or 8, e.g. \"8 912 345-67-89\"");
    QTest::newRow("mobile of another country")
        << QByteArray("Иванов Иван,,,+8 (495) 123-45-67")
        << QStringLiteral("column \"Мобильный\": \"+8 (495) 123-45-67\" is not a Russian number: "
                          "after \"+\" comes the country code, and the field holds only "
                          "Russia's, 7; write \"+7 ...\" or \"8 ...\"");
    // The cells no longer line up with the columns: the e-mail would be taken for a position.
    QTest::newRow("unquoted separator in the name")
        << QByteArray("Иванов, Иван,Инженер,i@x.ru,")
        << QStringLiteral("the row has 5 cells where the header has 4: a cell holding the "
                          "separator must be in quotes");
    QTest::newRow("row cut short")
        << QByteArray("Иванов Иван,Инж")
        << QStringLiteral("the row has 2 cells where the header has 4: the row is cut short, or "
                          "separators are missing");
}

void TestCliInput::checksStaffRows()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, message);

    const StaffList staff =
        readStaffList(parseCsv(QByteArray("ФИО,Должность,E-mail,Мобильный\n") + row + '\n',
                               QStringLiteral("staff.csv")),
                      QStringLiteral("staff.csv"));
    // Even a bad row must survive readStaffList; its cells are judged in inputForStaffRow.
    QCOMPARE(staff.rows.size(), 1);
    try {
        const TSignatureInput input =
            inputForStaffRow(staff.rows[0], staff, QStringLiteral("t.htm"));
        QVERIFY2(message.isEmpty(), "the row was taken");
        // For an accepted row, the tab and line break must reach the signature input unchanged.
        QCOMPARE(input.Position, staff.rows[0].position);
    } catch (const ReportableError& error) {
        // A bad cell fails its row only: it is no mistake of the command line.
        QVERIFY(!dynamic_cast<const UsageError*>(&error));
        QCOMPARE(error.text(), message);
    }
}

void TestCliInput::staffListNeedsANameColumn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("no name column")
        << QByteArray("Фамилия,email\nИванов,i@x.ru\n")
        << QStringLiteral("staff.csv: the header (row 1) has no \"ФИО\" (full_name) column");
    // Both titles are names for one column, so taking either would be a guess.
    QTest::newRow("name column twice")
        << QByteArray("ФИО,full_name\nИванов,Иванов\n")
        << QStringLiteral("staff.csv: the columns \"ФИО\" and \"full_name\" are the same column");
    // Three bytes long, but nothing remains after the byte-order mark, so there is no header
    // record.
    QTest::newRow("empty file") << QByteArray("\xEF\xBB\xBF")
                                << QStringLiteral("staff.csv is empty: it needs a header row");
}

void TestCliInput::staffListNeedsANameColumn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        readStaffList(parseCsv(bytes, QStringLiteral("staff.csv")), QStringLiteral("staff.csv"));
        QFAIL("the staff list was read");
    } catch (const UsageError& error) {
        QCOMPARE(error.text(), message);
    }
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include below it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestCliInput)
#include "tst_cliinput.moc"
