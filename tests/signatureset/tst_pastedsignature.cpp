#include "browsertestmain.h"
#include "renderedpage.h"
#include "reportableerror.h"
#include "textbuffer.h"
#include "webenginepastedsignature.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

// The form of a signature that mail programs paste, shown alone in the real browser engine
// as a mail program shows it, against the signature's own file as the preview shows it:
// every template of templates/ and tests/fixtures/.

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("KVARELIN_SOURCE_DIR");
}

// Both in standards mode, as a composer shows a message: the comparison is about the look
// that travels, not about a quirk of a document without a doctype.
QString inStandardsMode(QString html)
{
    if (html.startsWith(QChar(0xFEFF)))
        html.remove(0, 1);
    if (!html.trimmed().startsWith(QStringLiteral("<!doctype"), Qt::CaseInsensitive))
        html.prepend(QStringLiteral("<!DOCTYPE html>\n"));
    return html;
}

// The computed look of the first text that holds the words; empty when none does.
QString lookOf(RenderedPage& page, const QString& words)
{
    const QString script = QStringLiteral(R"(((words) => {
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walker.nextNode()) {
        // A mail program may break a long line of its HTML between two words.
        if (!walker.currentNode.data.replace(/\s+/g, ' ').includes(words))
            continue;
        const style = getComputedStyle(walker.currentNode.parentElement);
        return [style.fontFamily, style.fontSize, style.color, style.fontWeight,
                style.fontStyle].join(' | ');
    }
    return '';
})(%1[0]))");
    return page
        .evaluate(script.arg(
            QString::fromUtf8(QJsonDocument(QJsonArray{words}).toJson(QJsonDocument::Compact))))
        .toString();
}

QString firstLine(const QString& text)
{
    for (const QString& line : text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    }
    return {};
}

}  // namespace

class TestPastedSignature : public QObject
{
    Q_OBJECT

private slots:
    void looksAsThePreview_data();
    void looksAsThePreview();
    void frameset();

private:
    WebEnginePastedSignatureMaker m_maker;
};

void TestPastedSignature::looksAsThePreview_data()
{
    QTest::addColumn<QString>("path");
    const QString templates = sourceDir() + QStringLiteral("/templates/");
    const QString fixtures = sourceDir() + QStringLiteral("/tests/fixtures/");
    for (const QString& folder : {templates, fixtures}) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files))
            QTest::addRow("%s", qPrintable(name)) << folder + name;
    }
}

void TestPastedSignature::looksAsThePreview()
{
    QFETCH(QString, path);
    TextBuffer file;
    file.Load(path);
    const QString html = file.GetText();
    const QString pasted = m_maker.pastedSignature(html);

    // Nothing that only a head means, and nothing that would show as a character.
    QVERIFY2(pasted.startsWith(QStringLiteral("<div")), qPrintable(pasted.left(200)));
    for (const QString& gone :
         {QStringLiteral("<title"), QStringLiteral("<meta"), QStringLiteral("<style"),
          QStringLiteral("<!--"), QStringLiteral("<head"), QStringLiteral("<body")})
        QVERIFY2(!pasted.contains(gone, Qt::CaseInsensitive), qPrintable(gone));
    QVERIFY(!pasted.contains(QChar(0xFEFF)));

    RenderedPage preview(inStandardsMode(html), QUrl());
    RenderedPage alone(inStandardsMode(pasted), QUrl());
    QVERIFY(preview.isLoaded() && alone.isLoaded());
    QCOMPARE(firstLine(alone.text()), firstLine(preview.text()));
    // A page without a window is 0 px wide, where every rule for narrow screens applies;
    // the preview's window, and a reader's, are wider.
    preview.evaluate(QStringLiteral(R"(for (const sheet of document.styleSheets) {
    for (let i = sheet.cssRules.length - 1; i >= 0; --i) {
        const rule = sheet.cssRules[i];
        if (rule instanceof CSSMediaRule && rule.media.mediaText.includes('max-width'))
            sheet.deleteRule(i);
    }
})"));

    int compared = 0;
    for (const QString& field : {QStringLiteral("%username%"), QStringLiteral("%position%"),
                                 QStringLiteral("%phone_mobile%")}) {
        const QString previewed = lookOf(preview, field);
        if (previewed.isEmpty())
            continue;
        QCOMPARE(lookOf(alone, field), previewed);
        ++compared;
    }
    QVERIFY(compared > 0);
}

void TestPastedSignature::frameset()
{
    // A document that has no body has nothing to paste.
    QVERIFY_THROWS_EXCEPTION(ReportableError, m_maker.pastedSignature(QStringLiteral(
                                                  "<html><frameset><frame src=a.htm></frameset>")));
    // The page serves the next signature all the same.
    QVERIFY(m_maker.pastedSignature(QStringLiteral("<p>%username%</p>")).contains(u"%username%"));
}

KVARELIN_BROWSER_TEST_MAIN(TestPastedSignature)
#include "tst_pastedsignature.moc"
