#include "generatecommand.h"

#include "commandhelp.h"
#include "console.h"
#include "consolehost.h"
#include "desktopfolderopener.h"
#include "generatesignature.h"
#include "htmltotext.h"
#include "inputfields.h"
#include "libreofficeconverter.h"
#include "signatureinput.h"
#include "usageerror.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace {

// The window's controls as they stand when it opens.
const QString InitialTemplate = QStringLiteral("cbb1");
const QString InitialExtension = QStringLiteral("000");

}  // namespace

int runGenerate(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes one signature as a click on the window's save icon does: fills the template,\n"
        "writes the preview copy <Base>.htm into the current directory and, with --files,\n"
        "the signature set <Base>.htm, .txt and .rtf into the signature folder\n"
        "($APPDATA/Microsoft/Signatures/ unless --signature-folder names another) and opens\n"
        "that folder. <Base> is the full name in Latin letters (DefaultSign when empty).\n"
        "An option left out takes the window's initial value.\n"
        "Prints the files written, one path a line. Notices and problems found in the\n"
        "written files go to standard error as \"warning: ...\". A notice is the window's\n"
        "message box (\"Не могу запустить MS Word\", a file that could not be written): the\n"
        "run goes on as the window's does, but ends with exit status 1.\n"
        "Values may not hold control characters (a tab aside); --name no line break either.\n"
        "Exit status: 0 done, 1 the run failed or showed a notice, 2 the command line is\n"
        "wrong."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption templateName(
        QStringLiteral("template"),
        QStringLiteral("The template file, as typed into «Шаблон» (relative to the current "
                       "directory). Left out: \"cbb1\", as the window starts."),
        QStringLiteral("file"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("ФИО, the full name."),
                                  QStringLiteral("text"));
    const QCommandLineOption position(QStringLiteral("position"),
                                      QStringLiteral("Должность, the position."),
                                      QStringLiteral("text"));
    const QCommandLineOption email(QStringLiteral("email"), QStringLiteral("E-mail."),
                                   QStringLiteral("address"));
    const QCommandLineOption internal(
        QStringLiteral("internal"),
        QStringLiteral("Внутренний номер: exactly three digits; 000 (the default) means none."),
        QStringLiteral("ddd"));
    const QCommandLineOption mobile(
        QStringLiteral("mobile"),
        QStringLiteral("Сотовый телефон, as people write it: \"8 912 345-67-89\", "
                       "\"+7 (912) 345 67 89\", \"9123456789\". Left out or empty: none."),
        QStringLiteral("number"));
    const QCommandLineOption extraMobile(
        QStringLiteral("extra-mobile"),
        QStringLiteral("Дополнительный: a second mobile number, written as --mobile; giving "
                       "the option ticks the box (an empty value shows a blank number)."),
        QStringLiteral("number"));
    const QCommandLineOption files(QStringLiteral("files"),
                                   QStringLiteral("«Сгенерировать файлы подписи»: write the "
                                                  "signature set too."));
    const QCommandLineOption signatureFolder(
        QStringLiteral("signature-folder"),
        QStringLiteral("Writes the signature set into this folder instead of "
                       "$APPDATA/Microsoft/Signatures/."),
        QStringLiteral("dir"));
    const QCommandLineOption noOpen(
        QStringLiteral("no-open"),
        QStringLiteral("Does not open the signature folder afterwards."));
    parser.addOptions({help, templateName, name, position, email, internal, mobile, extraMobile,
                       files, signatureFolder, noOpen});

    parseCommandLine(parser, arguments);
    if (parser.isSet(help)) {
        std::fputs(commandHelpText(parser, QStringLiteral("generate")).toUtf8().constData(),
                   stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        throw UsageError(
            QStringLiteral("generate takes no arguments besides options; \"%1\" is one "
                           "too many (values go after options, e.g. --name \"...\")")
                .arg(parser.positionalArguments().first()));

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
    if (parser.isSet(signatureFolder) && parser.value(signatureFolder).isEmpty())
        throw UsageError(QStringLiteral("--signature-folder: the folder name is empty"));

    ConsoleHost host;
    WebEnginePlainTextConverter plainText;
    LibreOfficeConverter rtf;
    DesktopFolderOpener desktopOpener;
    ClosedFolderOpener closedOpener;
    SignatureServices services{plainText, rtf,
                               parser.isSet(noOpen) ? static_cast<FolderOpener&>(closedOpener)
                                                    : static_cast<FolderOpener&>(desktopOpener)};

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
    // The window's run goes on after a notice; the files listed are what it left.
    return host.noticeShown() ? 1 : 0;
}
