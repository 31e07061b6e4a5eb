#include "templaterules.h"

#include <QTest>

// How the rules read distinguished names: directories spell one name many ways (letter
// case, spaces after commas), and an escaped comma belongs to its value.

class TestTemplateRules : public QObject
{
    Q_OBJECT

private slots:
    void readsDistinguishedNames_data();
    void readsDistinguishedNames();
    void placesEntriesUnderUnits_data();
    void placesEntriesUnderUnits();
};

void TestTemplateRules::readsDistinguishedNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDn");

    QTest::addRow("Active Directory's") << "CN=Sales,OU=Groups,DC=example,DC=ru" << true;
    QTest::addRow("spaces and Cyrillic") << "ou=Екатеринбург, ou=Staff, dc=example" << true;
    QTest::addRow("an escaped comma") << "cn=Smith\\, John,ou=Staff" << true;
    QTest::addRow("a numeric type") << "2.5.4.11=Staff,dc=example" << true;
    QTest::addRow("a bare name") << "Екатеринбург" << false;
    QTest::addRow("an empty value") << "ou=,dc=example" << false;
    QTest::addRow("a trailing comma") << "ou=Staff," << false;
    QTest::addRow("a dangling escape") << "ou=Staff\\" << false;
}

void TestTemplateRules::readsDistinguishedNames()
{
    QFETCH(QString, text);
    QFETCH(bool, isDn);
    QCOMPARE(isDistinguishedName(text), isDn);
}

void TestTemplateRules::placesEntriesUnderUnits_data()
{
    QTest::addColumn<QString>("dn");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("under");

    QTest::addRow("spelt otherwise") << "uid=ivanov,ou=Екатеринбург,ou=Staff,dc=example,dc=ru"
                                     << "OU=ЕКАТЕРИНБУРГ, OU=Staff, DC=example, DC=ru" << true;
    QTest::addRow("the unit itself") << "ou=Staff,dc=example"
                                     << "OU=Staff,DC=example" << true;
    QTest::addRow("a unit whose name ends alike") << "uid=ivanov,ou=NotStaff,dc=example"
                                                  << "ou=Staff,dc=example" << false;
    QTest::addRow("a comma escaped in a name") << "uid=ivanov,ou=Sales\\, Staff,dc=example"
                                               << "ou=Staff,dc=example" << false;
    QTest::addRow("a unit's name in an escaped value")
        << "uid=ivanov,ou=Sales\\,ou=Staff\\,dc=example"
        << "ou=Staff,dc=example" << false;
    QTest::addRow("another branch") << "uid=ivanov,ou=Москва,ou=Staff,dc=example"
                                    << "ou=Екатеринбург,ou=Staff,dc=example" << false;
}

void TestTemplateRules::placesEntriesUnderUnits()
{
    QFETCH(QString, dn);
    QFETCH(QString, base);
    QFETCH(bool, under);
    QCOMPARE(isUnder(dn, base), under);
}

QTEST_APPLESS_MAIN(TestTemplateRules)
#include "tst_templaterules.moc"
