#include "translations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Every text of every catalogue is translated, with the same placeholders as the English
// text; every text of the code is in every catalogue, and none the code no longer has; the
// catalogues built into the program load for their language only.

namespace {

struct Message
{
    QString catalogue;
    QString context;
    QString source;
    bool numerus = false;
    QString type;  // "unfinished", "vanished", "obsolete" or empty: finished
    QStringList forms;
};

QStringList catalogues()
{
    QStringList paths;
    const QDir folder(QStringLiteral(KVARELIN_TRANSLATIONS_DIR));
    for (const QString& name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
        paths.append(folder.filePath(name));
    return paths;
}

QList<Message> messagesOf(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.catalogue = QFileInfo(path).fileName();
            message.context = context;
            message.numerus =
                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                while (xml.readNextStartElement())
                    message.forms.append(xml.readElementText());
            } else {
                message.forms.append(xml.readElementText());
            }
            messages.append(message);
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("%1, line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return messages;
}

// %1 to %99 and %n, each once, sorted: what the code fills in.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(?:[1-9][0-9]?|n)"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found.insert(match.captured());
    QStringList sorted(found.begin(), found.end());
    sorted.sort();
    return sorted;
}

// A text as lupdate tells texts apart.
QString keyOf(const Message& message)
{
    return message.context + u'\t' + message.source
           + (message.numerus ? QStringLiteral("\t%n") : QString());
}

}  // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTextIsTranslated_data();
    void everyTextIsTranslated();
    void catalogueHoldsTheCodesTexts_data();
    void catalogueHoldsTheCodesTexts();
    void loadsForItsLanguageOnly_data();
    void loadsForItsLanguageOnly();
};

void TestTranslations::everyTextIsTranslated_data()
{
    QTest::addColumn<bool>("numerus");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("forms");

    const QStringList paths = catalogues();
    if (paths.isEmpty())
        QTest::newRow("no catalogue")
            << false << QString() << QStringLiteral("not found") << QStringList();
    for (const QString& path : paths) {
        QString error;
        const QList<Message> messages = messagesOf(path, &error);
        if (!error.isEmpty() || messages.isEmpty())
            QTest::addRow("%s", qPrintable(path))
                << false << QString() << QStringLiteral("not readable: ") + error << QStringList();
        for (const Message& message : messages) {
            // Texts the code no longer has are compiled into nothing.
            if (message.type == QStringLiteral("vanished")
                || message.type == QStringLiteral("obsolete"))
                continue;
            QTest::addRow("%s %s: %s", qPrintable(message.catalogue), qPrintable(message.context),
                          qPrintable(message.source.left(60)))
                << message.numerus << message.source << message.type << message.forms;
        }
    }
}

void TestTranslations::everyTextIsTranslated()
{
    QFETCH(bool, numerus);
    QFETCH(QString, source);
    QFETCH(QString, type);
    QFETCH(QStringList, forms);

    QVERIFY2(type.isEmpty(), qPrintable(QStringLiteral("the translation is ") + type));
    QVERIFY(!forms.isEmpty());
    if (numerus)
        QVERIFY2(placeholders(source).contains(QStringLiteral("%n")), "no %n in a plural text");
    for (const QString& form : forms) {
        QVERIFY2(!form.trimmed().isEmpty(), "a form is empty");
        QCOMPARE(placeholders(form), placeholders(source));
    }
}

void TestTranslations::catalogueHoldsTheCodesTexts_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& path : catalogues())
        QTest::addRow("%s", qPrintable(QFileInfo(path).fileName())) << path;
}

// A text put into tr() that nobody ran lupdate for would show in English to everyone: lupdate
// brings a copy of the catalogue up to date with the code, as the update_translations target
// does, and the copy must come out with the same texts, each translated.
void TestTranslations::catalogueHoldsTheCodesTexts()
{
    QFETCH(QString, path);
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString copy = folder.filePath(QFileInfo(path).fileName());
    QVERIFY(QFile::copy(path, copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(KVARELIN_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("-no-obsolete"),
                   u'@' + QStringLiteral(KVARELIN_TRANSLATED_SOURCES), QStringLiteral("-ts"),
                   copy});
    QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAll().constData());

    QString error;
    const QList<Message> kept = messagesOf(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QList<Message> wanted = messagesOf(copy, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QSet<QString> keptKeys;
    for (const Message& message : kept)
        keptKeys.insert(keyOf(message));
    QSet<QString> wantedKeys;
    QStringList problems;
    for (const Message& message : wanted) {
        wantedKeys.insert(keyOf(message));
        if (!keptKeys.contains(keyOf(message)))
            problems << QStringLiteral("not in the catalogue: [%1] %2")
                            .arg(message.context, message.source);
    }
    for (const Message& message : kept) {
        if (!wantedKeys.contains(keyOf(message)))
            problems << QStringLiteral("no longer in the code: [%1] %2")
                            .arg(message.context, message.source);
    }
    QVERIFY2(problems.isEmpty(),
             qPrintable(problems.join(u'\n')
                        + QStringLiteral("\nRun \"cmake --build build --target "
                                         "update_translations\" and translate the new texts.")));
}

void TestTranslations::loadsForItsLanguageOnly_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");  // of the texts shown; empty: English

    QTest::newRow("Russian") << QStringLiteral("ru_RU") << QStringLiteral("ru");
    QTest::newRow("Russian of Belarus") << QStringLiteral("ru_BY") << QStringLiteral("ru");
    QTest::newRow("English") << QStringLiteral("en_US") << QString();
    QTest::newRow("German: no catalogue") << QStringLiteral("de_DE") << QString();
    QTest::newRow("C") << QStringLiteral("C") << QString();
}

void TestTranslations::loadsForItsLanguageOnly()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);

    const Translations translations{QLocale(locale)};
    QCOMPARE(translations.language().left(2), language);
    const QString shown =
        QCoreApplication::translate("LdapDirectory", "Directory %1: %2 (%3)").arg(QString());
    QCOMPARE(shown.startsWith(QStringLiteral("Каталог")), !language.isEmpty());
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
