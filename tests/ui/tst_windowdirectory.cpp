#include "browserengine.h"
#include "labelededit.h"
#include "maskedit.h"
#include "slapdserver.h"
#include "templatesearch.h"
#include "testsupport.h"
#include "tform1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

// The window of an office whose configuration names a directory, against a real slapd: it
// fills what the user has not typed from the user's entry, selects the template the rules
// give, keeps what was typed before the answer came, and with a directory that does not
// answer stays as it is with one short note.

namespace {

const QString Staff = QStringLiteral("ou=Staff,") + SlapdServer::suffix();
const QString Engineers = QStringLiteral("cn=Инженеры,ou=Staff,") + SlapdServer::suffix();
const QString BlankMobile = QStringLiteral("+7") + QString(14, u' ');

QString currentUser()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// The user running the test as the directory knows them, in a group with a rule.
QList<LdapEntry> entries()
{
    const QString dn = QStringLiteral("uid=%1,%2").arg(currentUser(), Staff);
    return {
        {Staff,
         {{QStringLiteral("objectClass"), "organizationalUnit"}, {QStringLiteral("ou"), "Staff"}}},
        {dn,
         {{QStringLiteral("objectClass"), "inetOrgPerson"},
          {QStringLiteral("objectClass"), "extensibleObject"},
          {QStringLiteral("uid"), currentUser().toUtf8()},
          {QStringLiteral("cn"), QStringLiteral("Иванов Иван").toUtf8()},
          {QStringLiteral("sn"), QStringLiteral("Иванов").toUtf8()},
          {QStringLiteral("displayName"), QStringLiteral("Иванов Иван Петрович").toUtf8()},
          {QStringLiteral("title"), QStringLiteral("Инженер").toUtf8()},
          {QStringLiteral("mail"), "ivanov@example.ru"},
          {QStringLiteral("ipPhone"), "012"},
          {QStringLiteral("mobile"), "8 912 345-67-89"}}},
        {Engineers,
         {{QStringLiteral("objectClass"), "groupOfNames"},
          {QStringLiteral("cn"), QStringLiteral("Инженеры").toUtf8()},
          {QStringLiteral("member"), dn.toUtf8()}}}};
}

}  // namespace

class TestWindowDirectory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fillsWhatIsStillEmpty();
    void keepsWhatWasTypedBeforeTheAnswer();
    void aDirectoryThatDoesNotAnswerLeavesTheWindow();

private:
    /** The office's configuration naming the server, in the variable the window reads. */
    void configure(const QString& url, int timeoutSeconds = 30);
    std::unique_ptr<TForm1> makeForm();

    std::unique_ptr<SlapdServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedCurrentDir> m_cwd;
    std::unique_ptr<ScopedEnv> m_config;
    QStringList m_listed;  // the templates in the window's order
};

void TestWindowDirectory::initTestCase()
{
    QVERIFY(!currentUser().isEmpty());
    m_server = std::make_unique<SlapdServer>(entries(), SlapdServer::Options{});
    QVERIFY2(m_server->isRunning(), qPrintable(m_server->errorText()));
}

void TestWindowDirectory::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The templates the window lists where it starts; the rule names the one listed second.
    for (const char* name : {"a_template.htm", "b_template.htm"})
        QVERIFY(writeBytes(m_dir->filePath(QString::fromLatin1(name)),
                           "<html><body><b>%username%</b></body></html>"));
    m_listed = findTemplates(m_dir->path());
    QCOMPARE(m_listed.size(), 2);
    m_cwd = std::make_unique<ScopedCurrentDir>(m_dir->path());
}

void TestWindowDirectory::cleanup()
{
    m_server->resume();
    m_config.reset();
    m_cwd.reset();
}

void TestWindowDirectory::configure(const QString& url, int timeoutSeconds)
{
    const QString file = m_dir->filePath(QStringLiteral("office.conf"));
    QVERIFY(writeBytes(file, "[Directory]\nurl=" + url.toUtf8() + "\nbase=" + Staff.toUtf8()
                                 + "\ntimeout=" + QByteArray::number(timeoutSeconds)
                                 + "\n\n[Templates]\ndefault=" + m_listed[0].toUtf8()
                                 + "\n\n[Rule Инженеры]\ntemplate=" + m_listed[1].toUtf8()
                                 + "\nmember-of=" + Engineers.toUtf8() + "\n"));
    m_config = std::make_unique<ScopedEnv>("KVARELIN_CONFIG", file.toUtf8());
}

std::unique_ptr<TForm1> TestWindowDirectory::makeForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    return form;
}

void TestWindowDirectory::fillsWhatIsStillEmpty()
{
    configure(m_server->url());
    const auto form = makeForm();
    // The window is there before the answer, with the first template.
    QCOMPARE(form->cbb1->currentText(), m_listed[0]);
    QTRY_COMPARE_WITH_TIMEOUT(form->lbledt1->text(), QStringLiteral("Иванов Иван Петрович"), 20000);
    QCOMPARE(form->lbledt2->text(), QStringLiteral("Инженер"));
    QCOMPARE(form->lbledt4->text(), QStringLiteral("ivanov@example.ru"));
    QCOMPARE(form->medt2->maskedText(), QStringLiteral("012"));
    QCOMPARE(form->medt1->maskedText(), QStringLiteral("+7 912 345 67 89"));
    QCOMPARE(form->cbb1->currentText(), m_listed[1]);
    QVERIFY(!form->lblDirectory);
}

void TestWindowDirectory::keepsWhatWasTypedBeforeTheAnswer()
{
    configure(m_server->url());
    // The directory answers only once the user has typed.
    m_server->pause();
    const auto form = makeForm();
    QTest::keyClicks(form->lbledt1, QStringLiteral("Ivanov I."));
    form->medt2->setFocus();
    form->medt2->setCursorPosition(0);
    QTest::keyClicks(form->medt2, QStringLiteral("345"));
    QCOMPARE(form->medt2->maskedText(), QStringLiteral("345"));
    form->cbb1->setEditText(QStringLiteral("my_template.htm"));
    m_server->resume();

    QTRY_COMPARE_WITH_TIMEOUT(form->lbledt2->text(), QStringLiteral("Инженер"), 20000);
    QCOMPARE(form->lbledt1->text(), QStringLiteral("Ivanov I."));
    QCOMPARE(form->medt2->maskedText(), QStringLiteral("345"));
    QCOMPARE(form->lbledt4->text(), QStringLiteral("ivanov@example.ru"));
    QCOMPARE(form->cbb1->currentText(), QStringLiteral("my_template.htm"));
}

void TestWindowDirectory::aDirectoryThatDoesNotAnswerLeavesTheWindow()
{
    // A server that takes the connection and never answers.
    configure(m_server->url(), 1);
    m_server->pause();
    const auto form = makeForm();
    QTRY_VERIFY_WITH_TIMEOUT(form->lblDirectory, 20000);
    QCOMPARE(form->lblDirectory->text(), QStringLiteral("Каталог не ответил: поля не заполнены"));
    QVERIFY(form->lblDirectory->isVisible());
    QCOMPARE(form->lbledt1->text(), QString());
    QCOMPARE(form->medt2->maskedText(), QStringLiteral("000"));
    QCOMPARE(form->medt1->maskedText(), BlankMobile);
    QCOMPARE(form->cbb1->currentText(), m_listed[0]);
}

int main(int argc, char* argv[])
{
    prepareBrowserEngine();
    QApplication app(argc, argv);
    TestWindowDirectory test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowdirectory.moc"
