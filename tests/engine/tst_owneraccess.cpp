#include "owneraccess.h"
#include "reportableerror.h"
#include "testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// Whose place a path is, and what a thread may do while it works there with that owner's
// rights: as root, in folders of root's and of another user's, through links of each.

namespace {

constexpr uid_t User = 65534;  // nobody

bool chownPath(const QString& path, uid_t owner)
{
    return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
}

uid_t ownerOfFile(const QString& path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_uid : uid_t(-1);
}

}  // namespace

class TestOwnerAccess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void placeOwner_data();
    void placeOwner();
    void filesInAUsersPlaceAreTheUsers();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    void skipUnlessRoot();

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestOwnerAccess::skipUnlessRoot()
{
    if (::geteuid() != 0)
        QSKIP("only root works in other users' places");
}

// A root folder with a user's home in it, root's own folder, and links each way.
void TestOwnerAccess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7755)));
    QVERIFY(QDir().mkpath(path(QStringLiteral("home/.config"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("root-only"))));
    QVERIFY(QFile::link(path(QStringLiteral("home")), path(QStringLiteral("root-link"))));
    QVERIFY(QFile::link(path(QStringLiteral("root-only")), path(QStringLiteral("home/user-link"))));
    if (::geteuid() == 0) {
        for (const QString& name : {QStringLiteral("home"), QStringLiteral("home/.config"),
                                    QStringLiteral("home/user-link")})
            QVERIFY(chownPath(path(name), User));
    }
}

void TestOwnerAccess::placeOwner_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usersPlace");

    QTest::addRow("the home") << "home" << true;
    QTest::addRow("inside it") << "home/.config" << true;
    QTest::addRow("a folder still to be made in it") << "home/.local/share/kvarelin" << true;
    // A link the user made leads only where the user may go: it stays the user's place.
    QTest::addRow("behind the user's link to root's folder") << "home/user-link/x" << true;
    // A link root made leads where root meant it to.
    QTest::addRow("behind root's link to the home") << "root-link/x" << true;
    QTest::addRow("root's folder") << "root-only/x" << false;
    QTest::addRow("a folder still to be made in root's") << "root-only/a/b" << false;
}

void TestOwnerAccess::placeOwner()
{
    QFETCH(QString, name);
    QFETCH(bool, usersPlace);
    skipUnlessRoot();
    QCOMPARE(::placeOwner(path(name)), usersPlace ? unsigned(User) : 0u);
}

// What a thread makes in the user's place is the user's; a file only root may read stays
// unread through the user's link; root's rights come back when the access ends, also
// from within another access.
void TestOwnerAccess::filesInAUsersPlaceAreTheUsers()
{
    skipUnlessRoot();
    const QByteArray secret = "root's alone\n";
    QVERIFY(writeBytes(path(QStringLiteral("root-only/secret")), secret));
    QVERIFY(QFile::setPermissions(path(QStringLiteral("root-only/secret")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        const OwnerAccess access(path(QStringLiteral("home")));
        QVERIFY(!accessingAsSuperUser());
        QVERIFY(QDir().mkpath(path(QStringLiteral("home/.local/share"))));
        QVERIFY(writeBytes(path(QStringLiteral("home/.local/share/made")), "x"));
        QCOMPARE(readBytes(path(QStringLiteral("home/user-link/secret"))), QByteArray());
        {
            const OwnerAccess asRoot(path(QStringLiteral("root-only")));
            QVERIFY(accessingAsSuperUser());
            QCOMPARE(readBytes(path(QStringLiteral("root-only/secret"))), secret);
        }
        QVERIFY(!accessingAsSuperUser());
        QCOMPARE(readBytes(path(QStringLiteral("root-only/secret"))), QByteArray());
    }
    QVERIFY(accessingAsSuperUser());
    QCOMPARE(readBytes(path(QStringLiteral("root-only/secret"))), secret);
    for (const QString& name : {QStringLiteral("home/.local"), QStringLiteral("home/.local/share"),
                                QStringLiteral("home/.local/share/made")})
        QCOMPARE(ownerOfFile(path(name)), User);
}

QTEST_GUILESS_MAIN(TestOwnerAccess)
#include "tst_owneraccess.moc"
