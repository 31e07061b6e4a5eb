/*
 * Runs a signature batch over small lists of people and checks what lands in the output folder and
 * what the caller hears. BatchFolder supplies the template and the output path, person() builds
 * the items, and a wrapping converter stands between the batch and LibreOffice to count its calls
 * or spoil one input. RecordingObserver collects the callbacks, so a test can compare the order of
 * the items, their outcomes and the totals after run() returns. The cases cover one input lost
 * during conversion, name clashes in a batch sent in parts, and a word processor that cannot be
 * started.
 */
#include "browsertestmain.h"
#include "htmltotext.h"
#include "libreofficeconverter.h"
#include "rtftext.h"
#include "signaturebatch.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The batch with the real browser engine and the real LibreOffice: each item's set is
// written through the same steps as a click's, and each item hears its own outcome.

namespace {

// Starts with the UTF-8 byte order mark; the '<' after it is no hex digit, so it ends the last \x
// escape. The text put for %position% is what the tests later look for in the RTF.
const QByteArray Template = "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body>"
                            "<p><b>%username%</b></p><p>%position%</p></body></html>";

// Counts the calls that reach the real converter.
class CountingCalls : public RtfConverter
{
public:
    explicit CountingCalls(RtfConverter& converter)
        : m_converter(converter)
    {
    }
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override
    {
        // Counted before the call is passed on, so a conversion that fails counts too; the test
        // with the missing word processor relies on that.
        ++calls;
        return m_converter.convertToRtf(jobs);
    }

    int calls = 0;

private:
    // Borrowed, not owned: the wrapped converter must outlive this object, so the tests declare it
    // first.
    RtfConverter& m_converter;
};

// LibreOffice cannot open a file that is gone: this converter removes the input of that
// name just before the real converter starts, as a file deleted or locked by someone else
// would be.
class LosingOneInput : public RtfConverter
{
public:
    // The name is a bare file name without a folder, since convertToRtf compares it with the last
    // part of each job's path.
    LosingOneInput(RtfConverter& converter, QString lost)
        : m_converter(converter)
        , m_lost(std::move(lost))
    {
    }
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override
    {
        for (const RtfJob& job : jobs) {
            // Only the file name is compared, because the set may keep its copy in another folder
            // while it is being converted.
            if (QFileInfo(job.htmlPath).fileName() == m_lost)
                QFile::remove(job.htmlPath);
        }
        // The whole list is passed on, the job without its input included, so the failure comes
        // from the real converter and not from this wrapper.
        return m_converter.convertToRtf(jobs);
    }

private:
    RtfConverter& m_converter;
    QString m_lost;
};

// Keeps the callbacks in the order they arrive. itemDone() appends to both lists, so sources[i]
// and outcomes[i] belong to the same item.
class RecordingObserver : public BatchObserver
{
public:
    void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) override
    {
        sources << item.source;
        outcomes << outcome;
    }
    void batchProblem(const QString& text) override { problems << text; }
    // The total is dropped; the running count is enough to show that no step is skipped or told
    // twice.
    void progress(int done, int) override { progressed << done; }
    void convertingToRtf(int) override {}

    QStringList sources;
    QList<int> progressed;
    QList<BatchItemOutcome> outcomes;
    QStringList problems;
};

// Builds a readable item: the input is set and the error text, the third field, stays empty. The
// template uses just the name and the position, so the phone values do not reach the page.
BatchItem person(const QString& source, const QString& name)
{
    TSignatureInput input;
    input.FullName = name;
    input.Position = QStringLiteral("Инженер");
    input.InternalNumber = QStringLiteral("000");
    input.Mobile = input.ExtraMobile = QStringLiteral("+7") + QString(14, u' ');
    return BatchItem{source, input, {}};
}

// A temporary folder with the template and the batch's folder, read in UTF-8.
struct BatchFolder
{
    // Members are initialised in the order they are declared, and the later ones need the earlier:
    // both paths come from dir, and the template is written to templatePath. Moving dir below them
    // would use it before it is constructed.
    const ScopedCodePage codePage{"UTF-8"};
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("office_template.htm"));
    // The slash at the end matters, as the tests append file names to this string directly. The
    // folder itself is not created here.
    const QString out = dir.filePath(QStringLiteral("out/"));
    // The result is kept for the test to check, since QVERIFY cannot be used in a member
    // initialiser.
    const bool templateWritten = writeBytes(templatePath, Template);
};

}  // namespace

class TestSignatureBatch : public QObject
{
    Q_OBJECT

private slots:
    void oneFileFailingInTheConverterFailsOnlyItsItem();
    void partsKeepTheOrderAndFindClashesAcrossThem();
    void missingWordProcessorIsToldOnceForAllParts();
};

// Four items cover three fates: rows 2 and 5 get the full set, row 3 arrives already unreadable,
// and row 4 loses its input just before the conversion. The failures must leave their neighbours
// untouched.
void TestSignatureBatch::oneFileFailingInTheConverterFailsOnlyItsItem()
{
    const BatchFolder folder;
    QVERIFY(folder.templateWritten);
    const QString& out = folder.out;

    LibreOfficeSettings settings;
    // The LibreOffice profile sits in the temporary folder, so it goes away with the test and the
    // user's own profile is not used.
    settings.profileFolder = folder.dir.filePath(QStringLiteral("profile"));
    LibreOfficeConverter libreOffice(settings);
    // "Петров" is written as "Petrov", whose temporary copy is Petrov_tmp.htm, so this name hits
    // row 4 and no other row.
    LosingOneInput converter(libreOffice, QStringLiteral("Petrov_tmp.htm"));
    SharedPagePlainTextConverter plainText;
    SignatureBatch batch(folder.templatePath, out, plainText, converter);

    // An item without input carries its own error text, which the batch has to hand back unchanged
    // as that item's outcome.
    BatchItem unreadable{QStringLiteral("row 3"), std::nullopt, QStringLiteral("bad cell")};
    RecordingObserver observer;
    const BatchResult result =
        batch.run({person(QStringLiteral("row 2"), QStringLiteral("Иванов")), unreadable,
                   person(QStringLiteral("row 4"), QStringLiteral("Петров")),
                   person(QStringLiteral("row 5"), QStringLiteral("Сидоров"))},
                  observer);

    QCOMPARE(result.written, 2);
    QCOMPARE(result.failed, 2);
    // The failure of single items is told through their outcomes; batchProblem() must stay silent
    // for it.
    QCOMPARE(observer.problems, QStringList());
    // Told in the items' order, each with its own outcome.
    QCOMPARE(observer.sources, (QStringList{QStringLiteral("row 2"), QStringLiteral("row 3"),
                                            QStringLiteral("row 4"), QStringLiteral("row 5")}));
    QCOMPARE(observer.outcomes[1].error, QStringLiteral("bad cell"));
    const BatchItemOutcome& failed = observer.outcomes[2];
    QVERIFY(!failed.written);
    // Named where the copy belongs, not where the set kept it meanwhile.
    QVERIFY2(failed.error.contains(out + QStringLiteral("Petrov_tmp.htm"))
                 && failed.error.contains(QStringLiteral("source file could not be loaded")),
             qPrintable(failed.error));
    // The HTML and the plain text do not depend on the converter, so they stay and are listed.
    // There is no .rtf, and the temporary copy is the file that was removed.
    QCOMPARE(failed.files,
             (QStringList{out + QStringLiteral("Petrov.htm"), out + QStringLiteral("Petrov.txt")}));
    // Indexes 0 and 3 are rows 2 and 5, the two that succeed.
    for (const int i : {0, 3}) {
        const BatchItemOutcome& written = observer.outcomes[i];
        QVERIFY2(written.written, qPrintable(written.error));
        // Checked before files[2] is read, which would be out of range in a shorter list.
        QCOMPARE(written.files.size(), 3);
        QVERIFY(written.files[2].endsWith(QStringLiteral(".rtf")));
        QVERIFY(rtfText(readBytes(written.files[2])).contains(QStringLiteral("Инженер")));
    }
    // The exact listing also shows that the written items leave no _tmp.htm behind.
    QCOMPARE(folderEntries(out),
             (QStringList{QStringLiteral("Ivanov.htm"), QStringLiteral("Ivanov.rtf"),
                          QStringLiteral("Ivanov.txt"), QStringLiteral("Petrov.htm"),
                          QStringLiteral("Petrov.txt"), QStringLiteral("Sidorov.htm"),
                          QStringLiteral("Sidorov.rtf"), QStringLiteral("Sidorov.txt")}));
}

// A long batch goes to the converter in parts; the items are still told in order, once
// each, and a name clashes with any earlier item's, in whichever part that one was.
void TestSignatureBatch::partsKeepTheOrderAndFindClashesAcrossThem()
{
    const BatchFolder folder;
    QVERIFY(folder.templateWritten);
    const QString& out = folder.out;

    LibreOfficeSettings settings;
    settings.profileFolder = folder.dir.filePath(QStringLiteral("profile"));
    LibreOfficeConverter libreOffice(settings);
    CountingCalls converter(libreOffice);
    SharedPagePlainTextConverter plainText;
    // The last argument keeps the parts small, so that even seven items need more than one call to
    // the converter.
    SignatureBatch batch(folder.templatePath, out, plainText, converter, 2);

    // Row 6 is row 3 in capitals; row 7's temporary copy would be row 5's .htm, and row 8's
    // .htm row 2's temporary copy.
    RecordingObserver observer;
    const BatchResult result =
        batch.run({person(QStringLiteral("row 2"), QStringLiteral("Ivanov_tmp")),
                   person(QStringLiteral("row 3"), QStringLiteral("Петров")),
                   person(QStringLiteral("row 4"), QStringLiteral("Сидоров")),
                   person(QStringLiteral("row 5"), QStringLiteral("Orlov_tmp")),
                   person(QStringLiteral("row 6"), QStringLiteral("ПЕТРОВ")),
                   person(QStringLiteral("row 7"), QStringLiteral("orlov")),
                   person(QStringLiteral("row 8"), QStringLiteral("Ivanov_tmp_tmp"))},
                  observer);

    // Rows 2 to 5 are written; rows 6, 7 and 8 each clash with one of them.
    QCOMPARE(result.written, 4);
    QCOMPARE(result.failed, 3);
    // Guards the test itself: with a single call, nothing here would show that clashes are found
    // across parts.
    QVERIFY2(converter.calls > 1, "the batch went to the converter in one call");
    QCOMPARE(observer.sources,
             (QStringList{QStringLiteral("row 2"), QStringLiteral("row 3"), QStringLiteral("row 4"),
                          QStringLiteral("row 5"), QStringLiteral("row 6"), QStringLiteral("row 7"),
                          QStringLiteral("row 8")}));
    // Failed items move the count on as well, so seven items give 1 to 7 without a gap.
    QCOMPARE(observer.progressed, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    const QString clash = QStringLiteral("the files for \"%1\" (from \"%2\") would clash with "
                                         "those of %3 (letter case aside)");
    // The index is the row number less 2, so outcomes[4] is row 6. The message quotes the name
    // used for the files, then the name as given, then the source of the earlier item.
    QCOMPARE(
        observer.outcomes[4].error,
        clash.arg(QStringLiteral("PETROV"), QStringLiteral("ПЕТРОВ"), QStringLiteral("row 3")));
    // "orlov" needs orlov_tmp.htm for its temporary copy, which equals row 5's Orlov_tmp.htm once
    // case is ignored.
    QCOMPARE(observer.outcomes[5].error,
             clash.arg(QStringLiteral("orlov"), QStringLiteral("orlov"), QStringLiteral("row 5")));
    QCOMPARE(observer.outcomes[6].error,
             clash.arg(QStringLiteral("Ivanov_tmp_tmp"), QStringLiteral("Ivanov_tmp_tmp"),
                       QStringLiteral("row 2")));
    QStringList expected;
    // These are the four written items; a clashing item must not leave even its .htm.
    for (const QString& base : {QStringLiteral("Ivanov_tmp"), QStringLiteral("Petrov"),
                                QStringLiteral("Sidorov"), QStringLiteral("Orlov_tmp")}) {
        expected << base + QStringLiteral(".htm") << base + QStringLiteral(".rtf")
                 << base + QStringLiteral(".txt");
    }
    // The bases are in batch order, with Sidorov before Orlov_tmp, while the folder listing is
    // compared in sorted order.
    expected.sort();
    QCOMPARE(folderEntries(out), expected);
    for (const int i : {0, 1, 2, 3})
        QVERIFY(
            rtfText(readBytes(observer.outcomes[i].files[2])).contains(QStringLiteral("Инженер")));
}

// A word processor that cannot be started is told once, and no later part asks it again:
// every person keeps the HTML, the plain text and the temporary copy.
void TestSignatureBatch::missingWordProcessorIsToldOnceForAllParts()
{
    const BatchFolder folder;
    QVERIFY(folder.templateWritten);
    const QString& out = folder.out;

    LibreOfficeSettings settings;
    // Nothing creates this file, so the start fails even on a machine where LibreOffice is
    // installed.
    settings.program = folder.dir.filePath(QStringLiteral("no-soffice"));
    settings.profileFolder = folder.dir.filePath(QStringLiteral("profile"));
    LibreOfficeConverter missing(settings);
    CountingCalls converter(missing);
    SharedPagePlainTextConverter plainText;
    SignatureBatch batch(folder.templatePath, out, plainText, converter, 2);

    const QStringList names{QStringLiteral("Иванов"), QStringLiteral("Петров"),
                            QStringLiteral("Сидоров"), QStringLiteral("Орлов"),
                            QStringLiteral("Зайцев")};
    QList<BatchItem> items;
    // items.size() is read before the item is added, so the sources run from "row 2" to "row 6".
    for (const QString& name : names)
        items << person(QStringLiteral("row %1").arg(items.size() + 2), name);
    RecordingObserver observer;
    const BatchResult result = batch.run(items, observer);

    // A person without an RTF counts as failed, although three of their files are kept.
    QCOMPARE(result.written, 0);
    QCOMPARE(result.failed, 5);
    // Five people would need several calls at this part size, so a single one shows that the later
    // parts skip the converter.
    QCOMPARE(converter.calls, 1);
    QCOMPARE(observer.problems.size(), 1);
    QCOMPARE(observer.sources.size(), 5);
    QStringList expected;
    for (const QString& base :
         {QStringLiteral("Ivanov"), QStringLiteral("Petrov"), QStringLiteral("Sidorov"),
          QStringLiteral("Orlov"), QStringLiteral("Zaytsev")}) {
        // Here the temporary copy stays in place of the missing .rtf, whereas a successful
        // conversion leaves none.
        expected << base + QStringLiteral(".htm") << base + QStringLiteral(".txt")
                 << base + QStringLiteral("_tmp.htm");
    }
    expected.sort();
    QCOMPARE(folderEntries(out), expected);
}

// The .moc include after this line is needed because the Q_OBJECT class is defined in a .cpp and
// not in a header.
KVARELIN_BROWSER_TEST_MAIN(TestSignatureBatch)
#include "tst_signaturebatch.moc"
