/*
 * Checks findTemplates() and findInstalledTemplates() against real folders built in temporary
 * directories. The rows of findsTemplates_data() describe folder contents in a short notation that
 * makeEntries() turns into files, folders and links, and findsTemplates() compares what is found
 * first as a set and then in order, with directoryOrder() as the independent witness. The last
 * test lays out several data folders, points the XDG variables at them through scoped guards and
 * checks which copy of a template wins.
 */
#include "browsertestmain.h"
#include "templatesearch.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>

namespace {

// Makes the entries a row describes: "name" a file, "name/" a folder, "name>target" a
// symbolic link, "name!" a read-only file.
void makeEntries(const QString& folder, const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/')) {
            QVERIFY(QDir(folder).mkdir(entry.chopped(1)));
        } else if (entry.contains(u'>')) {
            // "file_template.htm>real.txt" gives the link's name first and its target second, the
            // reverse of what QFile::link() takes. The target stays relative, so it is resolved
            // from the folder of the link.
            const QStringList parts = entry.split(u'>');
            QVERIFY(QFile::link(parts[1], QDir(folder).filePath(parts[0])));
        } else {
            const bool readOnly = entry.endsWith(u'!');
            QFile file(QDir(folder).filePath(readOnly ? entry.chopped(1) : entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<p>template</p>");
            file.close();
            // Write permission is taken away last, as the file had to be opened for writing first.
            if (readOnly)
                QVERIFY(
                    file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        }
    }
}

// The names as the file system lists them, read without Qt.
QStringList directoryOrder(const QString& folder)
{
    // The list also holds "." and ".." and names that are no templates; the caller filters them. A
    // folder that cannot be opened gives an empty list.
    QStringList names;
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory))
        names.append(QFile::decodeName(entry->d_name));
    ::closedir(directory);
    return names;
}

}  // namespace

class TestTemplateSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsTemplates_data();
    void findsTemplates();
    void missingFolderHasNone();
    void installedTemplatesUserFirstEachNameOnce();
};

void TestTemplateSearch::findsTemplates_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");  // in any order; the order is checked apart

    QTest::newRow("two templates")
        << QStringList{"main_template.htm", "short-template-2.htm", "notes.htm"}
        << QStringList{"main_template.htm", "short-template-2.htm"};
    // Near misses, each off in one way: no "template", a longer extension, a letter short,
    // something after .htm, an underscore for the dot.
    QTest::newRow("none") << QStringList{"notes.htm", "template.html", "templat.htm",
                                         "template.htm.bak", "template_htm"}
                          << QStringList{};
    QTest::newRow("empty folder") << QStringList{} << QStringList{};
    QTest::newRow("just the word") << QStringList{"template.htm"} << QStringList{"template.htm"};
    QTest::newRow("letter case ignored") << QStringList{"A_TEMPLATE.HTM", "Подпись Template.Htm"}
                                         << QStringList{"A_TEMPLATE.HTM", "Подпись Template.Htm"};
    // The "!" is only a mark for makeEntries(), so the expected name goes without it.
    QTest::newRow("hidden and read-only files")
        << QStringList{".x_template.htm", "ro_template.htm!"}
        << QStringList{".x_template.htm", "ro_template.htm"};
    // The folders' names would match, so only their kind can keep them out.
    QTest::newRow("folders are not listed")
        << QStringList{"old_template.htm/", ".hidden_template.htm/", "x_template.htm"}
        << QStringList{"x_template.htm"};
    // A link counts by what it leads to: the one to a file is found, those to a folder or to
    // nothing are not.
    QTest::newRow("links") << QStringList{"real.txt", "sub/", "file_template.htm>real.txt",
                                          "folder_template.htm>sub", "broken_template.htm>gone.txt"}
                           << QStringList{"file_template.htm"};
}

void TestTemplateSearch::findsTemplates()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    makeEntries(dir.path(), entries);

    const QStringList found = findTemplates(dir.path());

    // Sorting works on a copy, because found must keep its order for the last comparison.
    QStringList sorted = found;
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);
    // Unsorted: the order in which the file system lists the folder.
    QStringList listed = directoryOrder(dir.path());
    // Keeps the listing's order but only the names found: from b_template.htm, notes.htm,
    // a_template.htm remain b and a, and found must hold them in just that order.
    listed.removeIf([&](const QString& name) { return !found.contains(name); });
    QCOMPARE(found, listed);
}

void TestTemplateSearch::missingFolderHasNone()
{
    // The path inside the fresh folder is never created, so the search meets a folder that does
    // not exist.
    QTemporaryDir dir;
    QCOMPARE(findTemplates(dir.filePath(QStringLiteral("absent"))), QStringList());
}

void TestTemplateSearch::installedTemplatesUserFirstEachNameOnce()
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("home/.local/share"));
    const QString admin = dir.filePath(QStringLiteral("usr/local/share"));
    const QString package = dir.filePath(QStringLiteral("usr/share"));
    const QString relative = dir.filePath(QStringLiteral("relative/share"));
    for (const QString& data : {user, admin, package, relative})
        QVERIFY(QDir().mkpath(data + QStringLiteral("/kvarelin/templates")));
    // Bait: with dir as the current directory, the relative entry in XDG_DATA_DIRS would lead
    // here, and the stray template would show up in the result.
    makeEntries(relative + QStringLiteral("/kvarelin/templates"), {"stray_template.htm"});
    makeEntries(user + QStringLiteral("/kvarelin/templates"), {"corporate_template.htm"});
    // corporate_template.htm lies in user and admin, sales_template.htm in admin and package, so
    // each pair shows that the earlier folder wins; readme.txt must not appear.
    makeEntries(admin + QStringLiteral("/kvarelin/templates"),
                {"corporate_template.htm", "sales_template.htm", "readme.txt"});
    makeEntries(package + QStringLiteral("/kvarelin/templates"),
                {"classic_template.htm", "sales_template.htm"});
    // A relative entry names no folder: it is passed over, whatever the current directory.
    const ScopedEnv dataHome("XDG_DATA_HOME", user.toUtf8());
    const ScopedEnv dataDirs("XDG_DATA_DIRS",
                             (admin + QStringLiteral(":relative/share:") + package).toUtf8());
    // Declared after dir, so the old working directory is restored before the temporary folder is
    // removed, also when a check returns early.
    const ScopedCurrentDir cwd(dir.path());

    QStringList found;
    for (const InstalledTemplate& installed : findInstalledTemplates())
        found << installed.path;
    // Each folder adds exactly one new name, so the expected order follows from the order of the
    // folders alone and not from how the file system lists them.
    QCOMPARE(found,
             (QStringList{user + QStringLiteral("/kvarelin/templates/corporate_template.htm"),
                          admin + QStringLiteral("/kvarelin/templates/sales_template.htm"),
                          package + QStringLiteral("/kvarelin/templates/classic_template.htm")}));
    // The name is the bare file name, without the folder that path carries.
    QCOMPARE(findInstalledTemplates().constFirst().name, QStringLiteral("corporate_template.htm"));
}

KVARELIN_BROWSER_TEST_MAIN(TestTemplateSearch)

#include "tst_templatesearch.moc"
