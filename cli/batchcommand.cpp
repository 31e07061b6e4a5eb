#include "batchcommand.h"

#include "batchprogress.h"
#include "batchrecorder.h"
#include "batchreport.h"
#include "commandhelp.h"
#include "console.h"
#include "csvreader.h"
#include "directoryoptions.h"
#include "htmltotext.h"
#include "ldapdirectory.h"
#include "libreofficeconverter.h"
#include "libreofficepool.h"
#include "readfile.h"
#include "reportableerror.h"
#include "rolloutconfigfile.h"
#include "rolloutperson.h"
#include "rulefacts.h"
#include "signaturebatch.h"
#include "stafflist.h"
#include "usageerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <optional>

namespace {

// The command's texts, translated in this context.
class BatchCommand
{
    Q_DECLARE_TR_FUNCTIONS(BatchCommand)
};

QString requiredValue(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString value = parser.value(option);
    if (value.isEmpty())
        throw UsageError(BatchCommand::tr("--%1 is required").arg(option.names().constLast()));
    return value;
}

QList<BatchItem> itemsFromStaffList(const QString& staffFile, const QString& templatePath)
{
    const StaffList staff = readStaffList(parseCsv(readWholeFile(staffFile), staffFile), staffFile);
    for (const QString& column : staff.unusedColumns)
        //: %1 the staff list, %2 the column's title
        printWarning(BatchCommand::tr("%1: the column \"%2\" is not used").arg(staffFile, column));

    QList<BatchItem> items;
    for (const StaffRow& row : staff.rows) {
        BatchItem item;
        //: Where a row error comes from: "row 4: ..."
        item.source = BatchCommand::tr("row %1").arg(row.row);
        try {
            item.input = inputForStaffRow(row, staff, templatePath);
        } catch (const ReportableError& error) {
            item.inputError = error.text();
        }
        items.append(item);
    }
    return items;
}

// The people as a staff list would give them, each named by its DN. With a configuration
// its rules give each person's template; the given one is the default.
QList<BatchItem> itemsFromDirectory(const DirectorySource& source, const QString& templatePath,
                                    std::optional<RolloutConfig> rollout)
{
    LdapDirectory directory(source.connection);
    if (rollout)
        rollout->defaultTemplate = templatePath;
    const QList<DirectoryEntry> people = directory.searchPeople(
        source.base, source.filter,
        rollout ? rolloutAttributes(source, *rollout) : source.map.attributes());
    if (people.isEmpty())
        throw ReportableError(DirectoryOptions::nobodyFound(source));
    const std::optional<RuleFacts> facts =
        rollout ? std::make_optional<RuleFacts>(directory, rollout->rules) : std::nullopt;
    QList<BatchItem> items;
    for (const DirectoryEntry& entry : people) {
        BatchItem item;
        item.source = entry.dn;
        try {
            if (rollout) {
                // The rule is told even when the person's values fail.
                item.rule = chooseTemplate(*rollout, facts->factsOf(entry)).rule;
                const RolloutPerson person = rolloutPersonOf(entry, source, *rollout, *facts);
                item.input = person.input;
            } else {
                const DirectoryPerson person = source.map.personFor(entry);
                item.input = inputForStaffRow(person.row, person.sources, templatePath);
            }
        } catch (const ReportableError& error) {
            item.inputError = error.text();
        }
        items.append(item);
    }
    return items;
}

// The batch's template: --template, else the configuration's default, else its first rule's.
QString batchTemplate(const QCommandLineParser& parser, const QCommandLineOption& option,
                      const std::optional<RolloutConfig>& rollout)
{
    if (parser.isSet(option) || !rollout)
        return requiredValue(parser, option);
    if (!rollout->defaultTemplate.isEmpty())
        return rollout->defaultTemplate;
    if (!rollout->rules.isEmpty())
        return rollout->rules.first().templateName;
    throw UsageError(BatchCommand::tr("--template is required, as %1 names no template")
                         .arg(QDir::toNativeSeparators(rollout->path)));
}

// The help's paragraphs, each translated as a whole.
QString batchDescription()
{
    const QStringList paragraphs{
        BatchCommand::tr(
            "Writes a signature set per person of a staff list, or of the directory, into one\n"
            "folder: <Base>.htm, <Base>.txt and <Base>.rtf, <Base> being the full name in Latin\n"
            "letters, exactly as the window writes them with «Сгенерировать файлы подписи». No\n"
            "preview copy is written and no folder is opened.\n"),
        BatchCommand::tr(
            "The staff list is a CSV file in UTF-8 (a byte-order mark is fine) with a header\n"
            "row; cells are separated by commas or, as Excel writes them in a Russian locale,\n"
            "semicolons (told by the header line). Columns, by Russian or English name, letter\n"
            "case ignored:\n"
            "  ФИО / full_name (required), Должность / position, E-mail / email,\n"
            "  Внутренний / internal (three digits; empty: 000, none),\n"
            "  Мобильный / mobile, Дополнительный / extra_mobile (a number as people write it,\n"
            "  e.g. 8 912 345-67-89; an empty Дополнительный leaves the second number off).\n"
            "Other columns are not used; rows of empty cells are passed over. Quotes follow\n"
            "the CSV rules: a cell holding the separator, a quote or a line break is quoted,\n"
            "with its quotes doubled.\n"),
        //: %1 Active Directory's filter of people, on a line of its own
        BatchCommand::tr(
            "With --directory instead of a staff list, every entry under --base that --filter\n"
            "finds is a person, its attributes read as the columns above (see --map); values\n"
            "go through the same checks as a staff list's cells. The default filter takes\n"
            "every entry with a display name; in Active Directory this one leaves out\n"
            "groups, computers and disabled accounts:\n"
            "  %1\n"
            "Example:\n"
            "  kvarelin-cli batch --directory ldaps://dc1.example.ru\n"
            "    --base \"ou=Staff,dc=example,dc=ru\" --bind-dn reader@example.ru\n"
            "    --password-file reader.pw --template corporate_template.htm --out signatures\n")
            .arg(ActiveDirectoryPeopleFilter),
        BatchCommand::tr(
            "With --config the office's configuration names the directory (its options given\n"
            "as well win) and its rules give each person a template, the first that matches,\n"
            "else the default (--template, when given, stands in for it); see kvarelin-cli\n"
            "logon --help. --report also writes <dir>/index.html, a page for a browser with a\n"
            "row per person, the failures first: the rule, the template, the problems and the\n"
            "signature itself as its recipient will see it. Before a rollout:\n"
            "  kvarelin-cli batch --config /etc/kvarelin/kvarelin.conf --out preview --report\n"),
        BatchCommand::tr(
            "Rows are numbered by CSV record: the header is row 1, the first person row 2; a\n"
            "line break inside a quoted cell does not start a new row, and empty lines are not\n"
            "counted. A bad row (empty name, a number the window would not take, a control\n"
            "character other than a tab in a cell, a line break in the name, more or fewer\n"
            "cells than the header has, a file name that is unsafe, is the template's or is\n"
            "already used by an earlier row, letter case ignored) is reported as\n"
            "\"error: row N: ...\" and skipped; the other rows go on. A directory entry is\n"
            "named by its DN instead: \"error: <DN>: attribute ...\".\n"
            "Problems found in the written files are reported as warnings. At the end\n"
            "\"N written, M failed\" is printed; on a terminal a progress bar shows on standard\n"
            "error meanwhile.\n"),
        BatchCommand::tr(
            "LibreOffice makes the RTF files; for a hundred files or more on a machine with\n"
            "two or more cores, two offices side by side. They use profiles of their own\n"
            "under ~/.cache/kvarelin/ ($XDG_CACHE_HOME/kvarelin/).\n"
            "A person's .htm, .txt and .rtf (and <Base>_files/) are put in place together once\n"
            "all are made; a person whose HTML or plain text failed keeps the earlier files.\n"
            "SIGINT, SIGTERM or SIGHUP stops the batch: every person not yet done keeps the\n"
            "earlier files, and no temporary file of the batch is left behind.\n"),
        BatchCommand::tr(
            "Exit status: 0 every row written, 1 a row failed or the batch could not run (the\n"
            "directory among the reasons), 2 the command line is wrong or the staff list cannot\n"
            "be read (no ФИО column, not UTF-8, misplaced quotes), 129, 130 or 143 stopped by\n"
            "SIGHUP, SIGINT or SIGTERM."),
    };
    return paragraphs.join(u'\n');
}

}  // namespace

int runBatch(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(batchDescription());
    parser.addPositionalArgument(QStringLiteral("STAFF.csv"),
                                 BatchCommand::tr("The staff list; left out with --directory."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  BatchCommand::tr("Shows this help."));
    const QCommandLineOption templateName(QStringLiteral("template"),
                                          BatchCommand::tr("The template file (required)."),
                                          //: A value's name in the help: --template <file>
                                          BatchCommand::tr("file"));
    const QCommandLineOption out(QStringLiteral("out"),
                                 BatchCommand::tr("The folder for the signature sets (required); "
                                                  "made when missing. Files of the same name are "
                                                  "replaced."),
                                 //: A value's name in the help: --out <dir>
                                 BatchCommand::tr("dir"));
    const QCommandLineOption config(
        QStringLiteral("config"),
        BatchCommand::tr("The office's configuration: its directory, and its rules that choose "
                         "each person's template."),
        //: A value's name in the help: --config <file>
        BatchCommand::tr("file"));
    const QCommandLineOption report(
        QStringLiteral("report"),
        BatchCommand::tr("Also writes index.html into the folder: every person's rule, template, "
                         "problems and signature, for a browser."));
    parser.addOptions({help, templateName, out, config, report});
    const DirectoryOptions directoryOptions;
    directoryOptions.addTo(parser);

    parseCommandLine(parser, arguments);
    if (parser.isSet(help)) {
        std::fputs(commandHelpText(parser, QStringLiteral("batch")).toUtf8().constData(), stdout);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    std::optional<RolloutConfig> rollout;
    if (parser.isSet(config))
        rollout = readRolloutConfig(parser.value(config));
    const bool fromDirectory =
        directoryOptions.isSet(parser, rollout ? &*rollout : nullptr) && positional.isEmpty();
    if (directoryOptions.isSet(parser) && !positional.isEmpty())
        throw UsageError(BatchCommand::tr("batch takes a staff list or --directory, not both; "
                                          "\"%1\" is one argument too many")
                             .arg(positional.first()));
    std::optional<DirectorySource> directory;
    if (fromDirectory) {
        directory = directoryOptions.read(parser, rollout ? &*rollout : nullptr);
        for (const QString& warning : directory->warnings)
            printWarning(warning);
    } else if (positional.isEmpty())
        throw UsageError(BatchCommand::tr("batch needs the staff list: kvarelin-cli batch "
                                          "STAFF.csv --template T --out DIR (or --directory URL "
                                          "--base DN instead of STAFF.csv)"));
    if (positional.size() > 1)
        throw UsageError(
            BatchCommand::tr("batch takes one staff list; \"%1\" is one argument too many")
                .arg(positional[1]));
    const QString templatePath = batchTemplate(parser, templateName, rollout);
    const QString outFolder = requiredValue(parser, out);
    if (!fromDirectory)
        directoryOptions.refuseWithoutDirectory(parser);

    // LibreOffice and the text page get ready while the people are read.
    const std::unique_ptr<LibreOfficePool> rtf =
        LibreOfficePool::forBatch(2, [](const QString& text) { printWarning(text); });
    rtf->startInBackground(0);
    SharedPagePlainTextConverter plainText;
    plainText.prepareInBackground();
    const QList<BatchItem> items = directory ? itemsFromDirectory(*directory, templatePath, rollout)
                                             : itemsFromStaffList(positional.first(), templatePath);
    rtf->startInBackground(items.size());

    // The template and the folder first: without them no row can succeed.
    SignatureBatch batch(templatePath, outFolder, plainText, *rtf);
    warnAboutTemplate(templatePath);

    BatchProgress progress(directory ? BatchProgress::Items::DirectoryEntries
                                     : BatchProgress::Items::StaffListRows);
    // Only a report needs every person's row, and the checks of the files a second time.
    std::optional<BatchRecorder> recorder;
    if (parser.isSet(report))
        recorder.emplace(progress, templatePath);
    const BatchResult result =
        batch.run(items, recorder ? static_cast<BatchObserver&>(*recorder) : progress);
    progress.finish();
    if (recorder)
        writeBatchReport(recorder->rows(), outFolder);
    //: The summary on standard output: %1 people written, %2 failed
    printLine(BatchCommand::tr("%1 written, %2 failed")
                  .arg(QString::number(result.written), QString::number(result.failed)));
    return result.failed > 0 ? 1 : 0;
}
