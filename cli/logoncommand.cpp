#include "logoncommand.h"

#include "accountname.h"
#include "commandhelp.h"
#include "console.h"
#include "currentlogin.h"
#include "directoryoptions.h"
#include "rolloutconfigfile.h"
#include "rolloutperson.h"
#include "signaturerun.h"
#include "usageerror.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// The command's texts, translated in this context.
class LogonCommand
{
    Q_DECLARE_TR_FUNCTIONS(LogonCommand)
};

QString logonDescription()
{
    const QStringList paragraphs{
        LogonCommand::tr(
            "The logon script's run: finds the current user in the directory, picks the\n"
            "template by the rules of the office's configuration, writes the signature set\n"
            "<Base>.htm, .txt and .rtf into the signature folder and connects it to the mail\n"
            "programs, as generate --files does. It writes no preview copy, opens no folder and\n"
            "prints nothing when all went well; warnings and errors go to standard error.\n"),
        //: %1 the system's configuration file
        LogonCommand::tr(
            "The configuration is --config, else the file the KVARELIN_CONFIG variable names,\n"
            "else %1: a key file with [Directory] (url, base, bind-dn, password-file, filter,\n"
            "ca-file, starttls, timeout, page-size, map-<field>), [Templates] (folder, default)\n"
            "and [Rule <name>] sections (template and member-of, under, or attribute and\n"
            "value); the first rule that matches gives the template, else the default. Without\n"
            "[Directory], the URI and BASE of OpenLDAP's ldap.conf are used.\n"
            "In the session's autostart, before the mail program starts:\n"
            "  kvarelin-cli logon\n")
            .arg(SystemConfigPath),
        LogonCommand::tr(
            "Exit status: 0 done, 1 the run failed, showed a notice, or left a mail program\n"
            "that has the address without the signature (or the directory or the configuration\n"
            "failed), 2 the command line is wrong, 129, 130 or 143 stopped by SIGHUP, SIGINT or\n"
            "SIGTERM."),
    };
    return paragraphs.join(u'\n');
}

// The configuration, which logon cannot do without.
RolloutConfig configToUse(const QString& named)
{
    const QString path = configPathToRead(named);
    if (path.isEmpty())
        throw ReportableError(
            //: %1 the system's configuration file
            LogonCommand::tr("there is no configuration: %1 is missing; give --config FILE or "
                             "the KVARELIN_CONFIG variable")
                .arg(SystemConfigPath));
    return readRolloutConfig(path);
}

// The directory of the configuration; its problems name the file.
DirectorySource directoryOf(const RolloutConfig& config)
{
    try {
        const DirectorySource source = DirectoryOptions::readConfig(config);
        if (source.connection.url.isEmpty())
            throw ReportableError(LogonCommand::tr("no directory is named"));
        return source;
    } catch (const ReportableError& error) {
        //: %1 the configuration file, %2 what is missing or wrong
        throw ReportableError(LogonCommand::tr("%1: [Directory]: %2")
                                  .arg(QDir::toNativeSeparators(config.path), error.text()));
    }
}

}  // namespace

int runLogon(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(logonDescription());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  LogonCommand::tr("Shows this help."));
    const QCommandLineOption config(QStringLiteral("config"),
                                    LogonCommand::tr("The configuration file to read."),
                                    //: A value's name in the help: --config <file>
                                    LogonCommand::tr("file"));
    const QCommandLineOption login(
        QStringLiteral("login"),
        LogonCommand::tr("Whose entry to read (uid or sAMAccountName). Left out: the current "
                         "user's, without its domain."),
        //: A value's name in the help: --login <name>
        LogonCommand::tr("name"));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        LogonCommand::tr("Writes nothing: prints the entry found, the rule that matched and the "
                         "template it gives."));
    parser.addOptions({help, config, login, dryRun});
    parseCommandLine(parser, arguments);
    if (parser.isSet(help)) {
        std::fputs(commandHelpText(parser, QStringLiteral("logon")).toUtf8().constData(), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(LogonCommand::tr("logon takes no arguments besides options; \"%1\" is "
                                          "one too many")
                             .arg(parser.positionalArguments().first()));
    const QString person =
        parser.isSet(login) ? parser.value(login).trimmed() : accountName(currentLogin());
    if (person.isEmpty())
        throw UsageError(parser.isSet(login)
                             ? LogonCommand::tr("--login: the login is empty")
                             : LogonCommand::tr("the current user's login is unknown; give "
                                                "--login"));

    const RolloutConfig rollout = configToUse(parser.value(config));
    const DirectorySource source = directoryOf(rollout);
    // LibreOffice and the text page get ready while the directory is asked.
    SignatureRun run(!parser.isSet(dryRun));
    RolloutPerson found = findRolloutPerson(source, rollout, person);
    if (parser.isSet(dryRun)) {
        printLine(LogonCommand::tr("entry: %1").arg(found.dn));
        printLine(found.choice.rule.isEmpty()
                      ? LogonCommand::tr("rule: none matches; the default")
                      : LogonCommand::tr("rule: %1").arg(found.choice.rule));
        printLine(LogonCommand::tr("template: %1")
                      .arg(QDir::toNativeSeparators(found.choice.templatePath)));
        return 0;
    }
    found.input.MakeFiles = true;
    SignatureRunSettings settings;
    settings.openFolder = false;
    settings.writePreview = false;
    settings.quiet = true;
    return run.write(found.input, settings);
}
