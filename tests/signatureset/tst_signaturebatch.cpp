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

const QByteArray Template = "\xEF\xBB\xBF<html><head><meta charset=\"utf-8\"></head><body>"
                            "<p><b>%username%</b></p><p>%position%</p></body></html>";

// LibreOffice cannot open a file that is gone: this converter removes the input of that
// name just before the real converter starts, as a file deleted or locked by someone else
// would be.
class LosingOneInput : public RtfConverter
{
public:
    LosingOneInput(RtfConverter& converter, QString lost)
        : m_converter(converter)
        , m_lost(std::move(lost))
    {
    }
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override
    {
        for (const RtfJob& job : jobs) {
            if (QFileInfo(job.htmlPath).fileName() == m_lost)
                QFile::remove(job.htmlPath);
        }
        return m_converter.convertToRtf(jobs);
    }

private:
    RtfConverter& m_converter;
    QString m_lost;
};

class RecordingObserver : public BatchObserver
{
public:
    void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) override
    {
        sources << item.source;
        outcomes << outcome;
    }
    void batchProblem(const QString& text) override { problems << text; }
    void progress(int, int) override {}
    void convertingToRtf(int) override {}

    QStringList sources;
    QList<BatchItemOutcome> outcomes;
    QStringList problems;
};

BatchItem person(const QString& source, const QString& name)
{
    TSignatureInput input;
    input.FullName = name;
    input.Position = QStringLiteral("Инженер");
    input.InternalNumber = QStringLiteral("000");
    input.Mobile = input.ExtraMobile = QStringLiteral("+7") + QString(14, u' ');
    return BatchItem{source, input, {}};
}

}  // namespace

class TestSignatureBatch : public QObject
{
    Q_OBJECT

private slots:
    void oneFileFailingInTheConverterFailsOnlyItsItem();
};

void TestSignatureBatch::oneFileFailingInTheConverterFailsOnlyItsItem()
{
    const ScopedCodePage codePage("UTF-8");
    QTemporaryDir dir;
    const QString templatePath = dir.filePath(QStringLiteral("office_template.htm"));
    QVERIFY(writeBytes(templatePath, Template));
    const QString out = dir.filePath(QStringLiteral("out/"));

    LibreOfficeSettings settings;
    settings.profileFolder = dir.filePath(QStringLiteral("profile"));
    LibreOfficeConverter libreOffice(settings);
    LosingOneInput converter(libreOffice, QStringLiteral("Petrov_tmp.htm"));
    SharedPagePlainTextConverter plainText;
    SignatureBatch batch(templatePath, out, plainText, converter);

    BatchItem unreadable{QStringLiteral("row 3"), std::nullopt, QStringLiteral("bad cell")};
    RecordingObserver observer;
    const BatchResult result =
        batch.run({person(QStringLiteral("row 2"), QStringLiteral("Иванов")), unreadable,
                   person(QStringLiteral("row 4"), QStringLiteral("Петров")),
                   person(QStringLiteral("row 5"), QStringLiteral("Сидоров"))},
                  observer);

    QCOMPARE(result.written, 2);
    QCOMPARE(result.failed, 2);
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
    QCOMPARE(failed.files,
             (QStringList{out + QStringLiteral("Petrov.htm"), out + QStringLiteral("Petrov.txt")}));
    for (const int i : {0, 3}) {
        const BatchItemOutcome& written = observer.outcomes[i];
        QVERIFY2(written.written, qPrintable(written.error));
        QCOMPARE(written.files.size(), 3);
        QVERIFY(written.files[2].endsWith(QStringLiteral(".rtf")));
        QVERIFY(rtfText(readBytes(written.files[2])).contains(QStringLiteral("Инженер")));
    }
    QCOMPARE(folderEntries(out),
             (QStringList{QStringLiteral("Ivanov.htm"), QStringLiteral("Ivanov.rtf"),
                          QStringLiteral("Ivanov.txt"), QStringLiteral("Petrov.htm"),
                          QStringLiteral("Petrov.txt"), QStringLiteral("Sidorov.htm"),
                          QStringLiteral("Sidorov.rtf"), QStringLiteral("Sidorov.txt")}));
}

KVARELIN_BROWSER_TEST_MAIN(TestSignatureBatch)
#include "tst_signaturebatch.moc"
