#include "generatecommand.h"

#include "accountname.h"
#include "commandhelp.h"
#include "console.h"
#include "currentlogin.h"
#include "directoryoptions.h"
#include "inputfields.h"
#include "ldapdirectory.h"
#include "signatureinput.h"
#include "signaturerun.h"
#include "stafflist.h"
#include "usageerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <optional>

namespace {

// The command's texts, translated in this context.
class GenerateCommand
{
    Q_DECLARE_TR_FUNCTIONS(GenerateCommand)
};

// The window's controls as they stand when it opens.
const QString InitialTemplate = QStringLiteral("cbb1");
const QString InitialExtension = QStringLiteral("000");

// The values the directory holds for the person. given tells, in the order of StaffColumn,
// the fields set on the command line: those win, the directory's value for them is not even
// checked, and a given name takes the directory's place.
TSignatureInput directoryInput(const DirectorySource& source, const QString& login,
                               const std::array<bool, 6>& given, const QString& givenName)
{
    LdapDirectory directory(source.connection);
    const DirectoryEntry entry =
        directory.findPerson(source.base, source.filter, login, source.map.attributes());
    try {
        DirectoryPerson person = source.map.personFor(entry);
        for (size_t i = 0; i < given.size(); ++i) {
            if (given[i])
                person.row.cell(StaffColumn(i)).clear();
        }
        if (given[size_t(StaffColumn::FullName)]) {
            person.row.fullName = givenName;
            person.sources[size_t(StaffColumn::FullName)] = QStringLiteral("--name");
        }
        return inputForStaffRow(person.row, person.sources, QString());
    } catch (const ReportableError& error) {
        throw ReportableError(entry.dn + QStringLiteral(": ") + error.text());
    }
}

// The help's paragraphs, each translated as a whole.
QString generateDescription()
{
    const QStringList paragraphs{
        GenerateCommand::tr(
            "Makes one signature as a click on the window's save icon does: fills the template,\n"
            "writes the preview copy <Base>.htm into the current directory (not with\n"
            "--directory or --no-preview) and, with --files, the signature set <Base>.htm, .txt\n"
            "and .rtf into the signature folder and opens that folder. The signature folder is\n"
            "$APPDATA/Microsoft/Signatures/ where APPDATA is set, else\n"
            "~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/signatures/, made when\n"
            "missing), unless --signature-folder names another.\n"
            "<Base> is the full name in Latin letters (DefaultSign when empty).\n"),
        GenerateCommand::tr(
            "An option left out takes the window's initial value.\n"
            "Prints the files written, one path a line. Notices and problems found in the\n"
            "written files go to standard error as \"warning: ...\". A notice is the window's\n"
            "message box (\"Не могу запустить MS Word\", a file that could not be written): the\n"
            "run goes on as the window's does, but ends with exit status 1. A second warning\n"
            "after a notice says why: the system's reason and the file, the step that failed,\n"
            "or why LibreOffice could not be started.\n"
            "Values may not hold control characters (a tab aside); --name no line break either.\n"),
        GenerateCommand::tr(
            "With --directory the values come from the person's entry in the directory, found\n"
            "by login (uid or sAMAccountName): --login, else the current user's without its\n"
            "domain (ivanov for ivanov@example.ru or EXAMPLE\\ivanov). They go through the same\n"
            "checks as a staff list's cells (see kvarelin-cli batch --help); an option given as\n"
            "well wins over the directory. No entry, or more than one, is an error.\n"),
        GenerateCommand::tr(
            "With --files the set is then connected to the user's mail programs, unless\n"
            "--no-mail-client is given: every Thunderbird identity with the --email address\n"
            "(letter case ignored, in every profile of ~/.thunderbird and of the snap and\n"
            "flatpak Thunderbird) attaches <Base>.htm as its signature, and every Evolution\n"
            "identity with it uses it as an HTML signature. A line on standard error tells\n"
            "what each mail program made of it. A profile Thunderbird is running with is left\n"
            "alone: it writes its settings over when it closes.\n"
            "A logon script runs \"kvarelin-cli logon\" instead, which takes the directory and\n"
            "the template from the office's configuration (see kvarelin-cli logon --help).\n"),
        GenerateCommand::tr(
            "The signature set's files are put in place together once the RTF has been tried.\n"
            "SIGINT, SIGTERM or SIGHUP stops the run: a set not yet in place is left as it was\n"
            "before, and no temporary file of the run is left behind.\n"),
        GenerateCommand::tr(
            "Exit status: 0 done, 1 the run failed, showed a notice, or left a mail program\n"
            "that has the address without the signature (or the directory failed), 2 the\n"
            "command line is wrong, 129, 130 or 143 stopped by SIGHUP, SIGINT or SIGTERM."),
    };
    return paragraphs.join(u'\n');
}

// The command line of generate.
struct GenerateParser
{
    GenerateParser();

    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            GenerateCommand::tr("Shows this help.")};
    QCommandLineOption templateName{
        QStringLiteral("template"),
        GenerateCommand::tr(
            "The template file, as typed into «Шаблон» (relative to the current directory). Left "
            "out: \"cbb1\", as the window starts."),
        //: A value's name in the help: --template <file>
        GenerateCommand::tr("file")};
    QCommandLineOption name{QStringLiteral("name"), GenerateCommand::tr("ФИО, the full name."),
                            //: A value's name in the help: --name <text>
                            GenerateCommand::tr("text")};
    QCommandLineOption position{QStringLiteral("position"),
                                GenerateCommand::tr("Должность, the position."),
                                GenerateCommand::tr("text")};
    QCommandLineOption email{QStringLiteral("email"), GenerateCommand::tr("E-mail."),
                             //: A value's name in the help: --email <address>
                             GenerateCommand::tr("address")};
    QCommandLineOption internal{
        QStringLiteral("internal"),
        GenerateCommand::tr(
            "Внутренний номер: exactly three digits; 000 (the default) means none."),
        //: A value's name in the help, three digits: --internal <ddd>
        GenerateCommand::tr("ddd")};
    QCommandLineOption mobile{
        QStringLiteral("mobile"),
        GenerateCommand::tr(
            "Сотовый телефон, as people write it: \"8 912 345-67-89\", \"+7 (912) 345 67 89\", "
            "\"9123456789\". Left out or empty: none."),
        //: A value's name in the help: --mobile <number>
        GenerateCommand::tr("number")};
    QCommandLineOption extraMobile{
        QStringLiteral("extra-mobile"),
        GenerateCommand::tr(
            "Дополнительный: a second mobile number, written as --mobile; giving the option ticks "
            "the box (an empty value shows a blank number)."),
        GenerateCommand::tr("number")};
    QCommandLineOption files{QStringLiteral("files"),
                             GenerateCommand::tr("«Сгенерировать файлы подписи»: write the "
                                                 "signature set too.")};
    QCommandLineOption signatureFolder{
        QStringLiteral("signature-folder"),
        GenerateCommand::tr(
            "Writes the signature set into this folder instead of the signature folder (which see "
            "above); it is not made."),
        //: A value's name in the help: --signature-folder <dir>
        GenerateCommand::tr("dir")};
    QCommandLineOption noOpen{
        QStringLiteral("no-open"),
        GenerateCommand::tr("Does not open the signature folder afterwards.")};
    QCommandLineOption noMailClient{
        QStringLiteral("no-mail-client"),
        GenerateCommand::tr("Leaves the mail programs' settings alone: the set is only written.")};
    QCommandLineOption noPreview{
        QStringLiteral("no-preview"),
        GenerateCommand::tr("Writes no preview copy into the current directory.")};
    QCommandLineOption login{
        QStringLiteral("login"),
        GenerateCommand::tr(
            "With --directory: whose entry to read (uid or sAMAccountName). Left out: the current "
            "user's."),
        //: A value's name in the help: --login <name>
        GenerateCommand::tr("name")};
    const DirectoryOptions directoryOptions;
};

GenerateParser::GenerateParser()
{
    parser.setApplicationDescription(generateDescription());
    parser.addOptions({help, templateName, name, position, email, internal, mobile, extraMobile,
                       files, signatureFolder, noOpen, noMailClient, noPreview, login});
    directoryOptions.addTo(parser);
}

// What generate is asked to do.
struct GenerateOptions
{
    TSignatureInput input;
    /** The fields given as options, in the order of StaffColumn. */
    std::array<bool, 6> given{};
    /** Set with --directory: whose entry to read. */
    std::optional<QString> login;
    SignatureRunSettings run;
};

// The values typed as options; one the window's fields would not take is a mistake on the
// command line.
TSignatureInput typedInput(const GenerateParser& options)
{
    const QCommandLineParser& parser = options.parser;
    TSignatureInput input;
    try {
        // The texts that go into the signature; the name becomes a file name as well.
        checkTypedText(parser.value(options.name), QStringLiteral("--name"), LineBreaks::Refused);
        for (const QCommandLineOption* option :
             {&options.position, &options.email, &options.internal, &options.mobile,
              &options.extraMobile})
            checkTypedText(parser.value(*option),
                           QStringLiteral("--") + option->names().constFirst(),
                           LineBreaks::Allowed);

        input.TemplateName = parser.isSet(options.templateName) ? parser.value(options.templateName)
                                                                : InitialTemplate;
        input.FullName = parser.value(options.name);
        input.Position = parser.value(options.position);
        input.Email = parser.value(options.email);
        input.InternalNumber =
            parser.isSet(options.internal)
                ? extensionField(parser.value(options.internal), QStringLiteral("--internal"))
                : InitialExtension;
        input.Mobile = mobileField(parser.value(options.mobile), QStringLiteral("--mobile"));
        input.ExtraMobileOn = parser.isSet(options.extraMobile);
        input.ExtraMobile =
            mobileField(parser.value(options.extraMobile), QStringLiteral("--extra-mobile"));
    } catch (const ReportableError& error) {
        throw UsageError(error.text());
    }
    input.MakeFiles = parser.isSet(options.files);
    return input;
}

GenerateOptions readOptions(const GenerateParser& options)
{
    const QCommandLineParser& parser = options.parser;
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(
            GenerateCommand::tr("generate takes no arguments besides options; \"%1\" is one too "
                                "many (values go after options, e.g. --name \"...\")")
                .arg(parser.positionalArguments().first()));
    options.directoryOptions.refuseWithoutDirectory(parser);
    const bool fromDirectory = options.directoryOptions.isSet(parser);
    if (parser.isSet(options.login) && !fromDirectory)
        throw UsageError(GenerateCommand::tr("--login needs --directory"));

    GenerateOptions result;
    result.input = typedInput(options);
    if (parser.isSet(options.signatureFolder) && parser.value(options.signatureFolder).isEmpty())
        throw UsageError(GenerateCommand::tr("--signature-folder: the folder name is empty"));
    result.run.signatureFolder = parser.value(options.signatureFolder);
    result.run.openFolder = !parser.isSet(options.noOpen);
    result.run.connectMailClients = !parser.isSet(options.noMailClient);
    // A run for a person of the directory is a logon script's, or an administrator's
    // for someone else: the current directory is no place for a copy.
    result.run.writePreview = !parser.isSet(options.noPreview) && !fromDirectory;
    if (!fromDirectory)
        return result;

    result.login = parser.isSet(options.login) ? parser.value(options.login).trimmed()
                                               : accountName(currentLogin());
    if (result.login->isEmpty())
        throw UsageError(parser.isSet(options.login)
                             ? GenerateCommand::tr("--login: the login is empty")
                             : GenerateCommand::tr("the current user's login is unknown; "
                                                   "give --login"));
    result.given = {parser.isSet(options.name),   parser.isSet(options.position),
                    parser.isSet(options.email),  parser.isSet(options.internal),
                    parser.isSet(options.mobile), parser.isSet(options.extraMobile)};
    if (parser.isSet(options.name) && result.input.FullName.trimmed().isEmpty())
        throw UsageError(GenerateCommand::tr(
            "--name: the name is empty; leave the option out to take the directory's"));
    return result;
}

// The directory's values for the fields not given as options.
void fillFromDirectory(GenerateOptions& options, const DirectorySource& source)
{
    TSignatureInput& input = options.input;
    const auto given = [&options](StaffColumn column) { return options.given[size_t(column)]; };
    const TSignatureInput found =
        directoryInput(source, *options.login, options.given, input.FullName);
    input.FullName = found.FullName;
    if (!given(StaffColumn::Position))
        input.Position = found.Position;
    if (!given(StaffColumn::Email))
        input.Email = found.Email;
    if (!given(StaffColumn::Internal))
        input.InternalNumber = found.InternalNumber;
    if (!given(StaffColumn::Mobile))
        input.Mobile = found.Mobile;
    if (!given(StaffColumn::ExtraMobile)) {
        input.ExtraMobileOn = found.ExtraMobileOn;
        input.ExtraMobile = found.ExtraMobile;
    }
}

}  // namespace

int runGenerate(const QStringList& arguments)
{
    GenerateParser options;
    parseCommandLine(options.parser, arguments);
    if (options.parser.isSet(options.help)) {
        std::fputs(commandHelpText(options.parser, QStringLiteral("generate")).toUtf8().constData(),
                   stdout);
        return 0;
    }
    GenerateOptions generate = readOptions(options);
    // LibreOffice and the text page get ready while the directory is asked.
    SignatureRun run(generate.input.MakeFiles);
    if (generate.login) {
        const DirectorySource source = options.directoryOptions.read(options.parser);
        for (const QString& warning : source.warnings)
            printWarning(warning);
        fillFromDirectory(generate, source);
    }
    return run.write(generate.input, generate.run);
}
