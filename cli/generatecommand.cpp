#include "generatecommand.h"

#include "commandhelp.h"
#include "console.h"
#include "consolehost.h"
#include "currentlogin.h"
#include "desktopfolderopener.h"
#include "desktopmailclients.h"
#include "directoryoptions.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "inputfields.h"
#include "ldapdirectory.h"
#include "libreofficeconverter.h"
#include "mailclientlines.h"
#include "mailclients.h"
#include "signatureinput.h"
#include "stafflist.h"
#include "usageerror.h"
#include "webenginepastedsignature.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <array>
#include <cstdio>

namespace {

// The command's texts, translated in this context.
class GenerateCommand
{
    Q_DECLARE_TR_FUNCTIONS(GenerateCommand)
};

// The window's controls as they stand when it opens.
const QString InitialTemplate = QStringLiteral("cbb1");
const QString InitialExtension = QStringLiteral("000");

// The name the directory knows the user by: SSSD on a machine joined to a domain may
// give "ivanov@example.ru" or "EXAMPLE\ivanov" where sAMAccountName holds "ivanov".
QString accountName(const QString& login)
{
    QString name = login.section(u'@', 0, 0);
    if (const qsizetype slash = name.lastIndexOf(u'\\'); slash >= 0)
        name = name.mid(slash + 1);
    return name;
}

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

// The console host of generate, which also tells what the mail programs made of the set:
// a line each on standard error, as standard output lists only the files written.
class GenerateHost : public ConsoleHost
{
public:
    void ReportMailClients(const QList<MailClientOutcome>& outcomes) override
    {
        // In the window's words, each line marked as every other line on standard error.
        for (const MailClientLine& line : mailClientLines(outcomes)) {
            if (line.problem) {
                m_mailClientFailed = true;
                printWarning(line.text);
            } else {
                printNote(line.text);
            }
        }
    }

    /** True when a mail program that has the address was left without the signature. */
    bool mailClientFailed() const { return m_mailClientFailed; }

private:
    bool m_mailClientFailed = false;
};

// The help's paragraphs, each translated as a whole.
QString generateDescription()
{
    const QStringList paragraphs{
        GenerateCommand::tr(
            "Makes one signature as a click on the window's save icon does: fills the template,\n"
            "writes the preview copy <Base>.htm into the current directory and, with --files,\n"
            "the signature set <Base>.htm, .txt and .rtf into the signature folder and opens\n"
            "that folder. The signature folder is $APPDATA/Microsoft/Signatures/ where APPDATA\n"
            "is set, else ~/.local/share/kvarelin/signatures/ ($XDG_DATA_HOME/kvarelin/\n"
            "signatures/, made when missing), unless --signature-folder names another.\n"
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
            "In a logon script, before the mail program starts:\n"
            "  kvarelin-cli generate --directory ldaps://dc1.example.ru\n"
            "    --base \"dc=example,dc=ru\"\n"
            "    --template /usr/local/share/kvarelin/templates/corporate_template.htm\n"
            "    --files --no-open\n"),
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

}  // namespace

int runGenerate(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(generateDescription());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  GenerateCommand::tr("Shows this help."));
    const QCommandLineOption templateName(
        QStringLiteral("template"),
        GenerateCommand::tr(
            "The template file, as typed into «Шаблон» (relative to the current directory). Left "
            "out: \"cbb1\", as the window starts."),
        //: A value's name in the help: --template <file>
        GenerateCommand::tr("file"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  GenerateCommand::tr("ФИО, the full name."),
                                  //: A value's name in the help: --name <text>
                                  GenerateCommand::tr("text"));
    const QCommandLineOption position(QStringLiteral("position"),
                                      GenerateCommand::tr("Должность, the position."),
                                      GenerateCommand::tr("text"));
    const QCommandLineOption email(QStringLiteral("email"), GenerateCommand::tr("E-mail."),
                                   //: A value's name in the help: --email <address>
                                   GenerateCommand::tr("address"));
    const QCommandLineOption internal(
        QStringLiteral("internal"),
        GenerateCommand::tr(
            "Внутренний номер: exactly three digits; 000 (the default) means none."),
        //: A value's name in the help, three digits: --internal <ddd>
        GenerateCommand::tr("ddd"));
    const QCommandLineOption mobile(
        QStringLiteral("mobile"),
        GenerateCommand::tr(
            "Сотовый телефон, as people write it: \"8 912 345-67-89\", \"+7 (912) 345 67 89\", "
            "\"9123456789\". Left out or empty: none."),
        //: A value's name in the help: --mobile <number>
        GenerateCommand::tr("number"));
    const QCommandLineOption extraMobile(
        QStringLiteral("extra-mobile"),
        GenerateCommand::tr(
            "Дополнительный: a second mobile number, written as --mobile; giving the option ticks "
            "the box (an empty value shows a blank number)."),
        GenerateCommand::tr("number"));
    const QCommandLineOption files(
        QStringLiteral("files"),
        GenerateCommand::tr("«Сгенерировать файлы подписи»: write the signature set "
                            "too."));
    const QCommandLineOption signatureFolder(
        QStringLiteral("signature-folder"),
        GenerateCommand::tr(
            "Writes the signature set into this folder instead of the signature folder (which see "
            "above); it is not made."),
        //: A value's name in the help: --signature-folder <dir>
        GenerateCommand::tr("dir"));
    const QCommandLineOption noOpen(
        QStringLiteral("no-open"),
        GenerateCommand::tr("Does not open the signature folder afterwards."));
    const QCommandLineOption noMailClient(
        QStringLiteral("no-mail-client"),
        GenerateCommand::tr("Leaves the mail programs' settings alone: the set is only written."));
    const QCommandLineOption login(
        QStringLiteral("login"),
        GenerateCommand::tr(
            "With --directory: whose entry to read (uid or sAMAccountName). Left out: the current "
            "user's."),
        //: A value's name in the help: --login <name>
        GenerateCommand::tr("name"));
    parser.addOptions({help, templateName, name, position, email, internal, mobile, extraMobile,
                       files, signatureFolder, noOpen, noMailClient, login});
    const DirectoryOptions directoryOptions;
    directoryOptions.addTo(parser);

    parseCommandLine(parser, arguments);
    if (parser.isSet(help)) {
        std::fputs(commandHelpText(parser, QStringLiteral("generate")).toUtf8().constData(),
                   stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(
            GenerateCommand::tr("generate takes no arguments besides options; \"%1\" is one too "
                                "many (values go after options, e.g. --name \"...\")")
                .arg(parser.positionalArguments().first()));
    directoryOptions.refuseWithoutDirectory(parser);
    if (parser.isSet(login) && !directoryOptions.isSet(parser))
        throw UsageError(GenerateCommand::tr("--login needs --directory"));

    // A value the window's fields would not take is a mistake on the command line.
    TSignatureInput input;
    try {
        // The texts that go into the signature; the name becomes a file name as well.
        checkTypedText(parser.value(name), QStringLiteral("--name"), LineBreaks::Refused);
        for (const QCommandLineOption* option :
             {&position, &email, &internal, &mobile, &extraMobile})
            checkTypedText(parser.value(*option),
                           QStringLiteral("--") + option->names().constFirst(),
                           LineBreaks::Allowed);

        input.TemplateName =
            parser.isSet(templateName) ? parser.value(templateName) : InitialTemplate;
        input.FullName = parser.value(name);
        input.Position = parser.value(position);
        input.Email = parser.value(email);
        input.InternalNumber = parser.isSet(internal) ? extensionField(parser.value(internal),
                                                                       QStringLiteral("--internal"))
                                                      : InitialExtension;
        input.Mobile = mobileField(parser.value(mobile), QStringLiteral("--mobile"));
        input.ExtraMobileOn = parser.isSet(extraMobile);
        input.ExtraMobile =
            mobileField(parser.value(extraMobile), QStringLiteral("--extra-mobile"));
    } catch (const ReportableError& error) {
        throw UsageError(error.text());
    }
    input.MakeFiles = parser.isSet(files);
    // LibreOffice and the text page get ready while the directory is asked.
    LibreOfficeSettings officeSettings;
    officeSettings.notice = [](const QString& text) { printWarning(text); };
    LibreOfficeConverter rtf(officeSettings);
    WebEnginePlainTextConverter plainText;
    if (input.MakeFiles) {
        rtf.startInBackground();
        plainText.prepareInBackground();
    }
    if (parser.isSet(signatureFolder) && parser.value(signatureFolder).isEmpty())
        throw UsageError(GenerateCommand::tr("--signature-folder: the folder name is empty"));

    if (directoryOptions.isSet(parser)) {
        const DirectorySource source = directoryOptions.read(parser);
        const QString person =
            parser.isSet(login) ? parser.value(login).trimmed() : accountName(currentLogin());
        if (person.isEmpty())
            throw UsageError(parser.isSet(login)
                                 ? GenerateCommand::tr("--login: the login is empty")
                                 : GenerateCommand::tr("the current user's login is unknown; "
                                                       "give --login"));
        // In the order of StaffColumn.
        const std::array<bool, 6> given{parser.isSet(name),   parser.isSet(position),
                                        parser.isSet(email),  parser.isSet(internal),
                                        parser.isSet(mobile), parser.isSet(extraMobile)};
        if (parser.isSet(name) && input.FullName.trimmed().isEmpty())
            throw UsageError(GenerateCommand::tr(
                "--name: the name is empty; leave the option out to take the directory's"));
        const TSignatureInput found = directoryInput(source, person, given, input.FullName);
        input.FullName = found.FullName;
        if (!parser.isSet(position))
            input.Position = found.Position;
        if (!parser.isSet(email))
            input.Email = found.Email;
        if (!parser.isSet(internal))
            input.InternalNumber = found.InternalNumber;
        if (!parser.isSet(mobile))
            input.Mobile = found.Mobile;
        if (!parser.isSet(extraMobile)) {
            input.ExtraMobileOn = found.ExtraMobileOn;
            input.ExtraMobile = found.ExtraMobile;
        }
    }

    GenerateHost host;
    DesktopFolderOpener desktopOpener;
    ClosedFolderOpener closedOpener;
    WebEnginePastedSignatureMaker pastedSignature;
    DesktopMailClients mailClients(pastedSignature);
    SignatureServices services{plainText, rtf,
                               parser.isSet(noOpen) ? static_cast<FolderOpener&>(closedOpener)
                                                    : static_cast<FolderOpener&>(desktopOpener),
                               parser.isSet(noMailClient) ? nullptr : &mailClients};

    warnAboutTemplate(input.TemplateName);
    QStringList written;
    if (parser.isSet(signatureFolder)) {
        // The engine appends file names to the folder as it is given.
        QString folder = parser.value(signatureFolder);
        if (!folder.endsWith(u'/'))
            folder += u'/';
        written = GenerateSignature(input, host, services, folder);
    } else {
        written = GenerateSignature(input, host, services);
    }

    for (const QString& path : written)
        printLine(QDir::toNativeSeparators(path));
    warnAboutSignatureFiles(written);
    warnAboutLostLetters(written, input);
    // The window's run goes on after a notice; the files listed are what it left.
    return host.noticeShown() || host.mailClientFailed() ? 1 : 0;
}
