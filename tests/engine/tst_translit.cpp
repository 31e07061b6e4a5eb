#include "translit.h"

#include <QTest>

class TestTranslit : public QObject
{
    Q_OBJECT

private slots:
    void everyLetterOfTheTable_data();
    void everyLetterOfTheTable();
    void names_data();
    void names();
};

void TestTranslit::everyLetterOfTheTable_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("latin");

    // The whole table, written out independently of the code: lower case, upper case, space.
    const char16_t* const table[][2] = {
        {u"а", u"a"},  {u"б", u"b"},    {u"в", u"v"},  {u"г", u"g"},  {u"д", u"d"},
        {u"е", u"e"},  {u"ё", u"yo"},   {u"ж", u"zh"}, {u"з", u"z"},  {u"и", u"i"},
        {u"й", u"y"},  {u"к", u"k"},    {u"л", u"l"},  {u"м", u"m"},  {u"н", u"n"},
        {u"о", u"o"},  {u"п", u"p"},    {u"р", u"r"},  {u"с", u"s"},  {u"т", u"t"},
        {u"у", u"u"},  {u"ф", u"f"},    {u"х", u"kh"}, {u"ц", u"ts"}, {u"ч", u"ch"},
        {u"ш", u"sh"}, {u"щ", u"shch"}, {u"ь", u""},   {u"ы", u"y"},  {u"ъ", u""},
        {u"э", u"e"},  {u"ю", u"yu"},   {u"я", u"ya"}, {u"А", u"A"},  {u"Б", u"B"},
        {u"В", u"V"},  {u"Г", u"G"},    {u"Д", u"D"},  {u"Е", u"E"},  {u"Ё", u"Yo"},
        {u"Ж", u"Zh"}, {u"З", u"Z"},    {u"И", u"I"},  {u"Й", u"Y"},  {u"К", u"K"},
        {u"Л", u"L"},  {u"М", u"M"},    {u"Н", u"N"},  {u"О", u"O"},  {u"П", u"P"},
        {u"Р", u"R"},  {u"С", u"S"},    {u"Т", u"T"},  {u"У", u"U"},  {u"Ф", u"F"},
        {u"Х", u"Kh"}, {u"Ц", u"Ts"},   {u"Ч", u"Ch"}, {u"Ш", u"Sh"}, {u"Щ", u"Shch"},
        {u"Ь", u""},   {u"Ы", u"Y"},    {u"Ъ", u""},   {u"Э", u"E"},  {u"Ю", u"Yu"},
        {u"Я", u"Ya"}, {u" ", u"_"},
    };
    QCOMPARE(std::size(table), size_t(67));
    for (const auto& row : table) {
        const QString letter = QString::fromUtf16(row[0]);
        QTest::addRow("%s", qPrintable(letter)) << letter << QString::fromUtf16(row[1]);
    }
}

void TestTranslit::everyLetterOfTheTable()
{
    QFETCH(QString, letter);
    QFETCH(QString, latin);
    QCOMPARE(Translit(letter), latin);
}

void TestTranslit::names_data()
{
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("baseName");

    QTest::newRow("two words") << QStringLiteral("Иванов Иван") << QStringLiteral("Ivanov_Ivan");
    QTest::newRow("shch") << QStringLiteral("Щукин") << QStringLiteral("Shchukin");
    QTest::newRow("hard sign vanishes")
        << QStringLiteral("Подъячев") << QStringLiteral("Podyachev");
    QTest::newRow("yo") << QStringLiteral("Ёлкин") << QStringLiteral("Yolkin");
    QTest::newRow("hard sign and yu")
        << QStringLiteral("Объедков Юрий") << QStringLiteral("Obedkov_Yuriy");
    QTest::newRow("soft sign vanishes") << QStringLiteral("Мальцев") << QStringLiteral("Maltsev");
    QTest::newRow("three words") << QStringLiteral("Цыганкова Яна Хачатуровна")
                                 << QStringLiteral("Tsygankova_Yana_Khachaturovna");
    QTest::newRow("punctuation copied")
        << QStringLiteral("Петров-Водкин А.Ю.") << QStringLiteral("Petrov-Vodkin_A.Yu.");
    QTest::newRow("latin unchanged")
        << QStringLiteral("Smith John 2") << QStringLiteral("Smith_John_2");
    QTest::newRow("signs only") << QStringLiteral("ЪЬ") << QString();
    QTest::newRow("no trimming") << QStringLiteral(" Ли ") << QStringLiteral("_Li_");
    QTest::newRow("repeated spaces kept") << QStringLiteral("А  Б") << QStringLiteral("A__B");
    QTest::newRow("other alphabets and blanks")
        << QStringLiteral("Іє\tї\u00A0x") << QStringLiteral("Іє\tї\u00A0x");
    QTest::newRow("empty") << QString() << QString();
}

void TestTranslit::names()
{
    QFETCH(QString, fullName);
    QFETCH(QString, baseName);
    QCOMPARE(Translit(fullName), baseName);
}

QTEST_APPLESS_MAIN(TestTranslit)
#include "tst_translit.moc"
