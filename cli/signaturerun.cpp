#include "signaturerun.h"

#include "console.h"
#include "consolehost.h"
#include "desktopfolderopener.h"
#include "desktopmailclients.h"
#include "generatesignature.h"
#include "mailclientlines.h"
#include "mailclients.h"
#include "signatureinput.h"
#include "signatureservices.h"
#include "webenginepastedsignature.h"

#include <QDir>

namespace {

LibreOfficeSettings officeSettings()
{
    LibreOfficeSettings settings;
    settings.notice = [](const QString& text) { printWarning(text); };
    return settings;
}

// The console host of generate, which also tells what the mail programs made of the set:
// a line each on standard error, as standard output lists only the files written. A quiet
// one tells only the problems.
class GenerateHost : public ConsoleHost
{
public:
    explicit GenerateHost(bool quiet)
        : m_quiet(quiet)
    {
    }

    void reportMailClients(const QList<MailClientOutcome>& outcomes) override
    {
        // In the window's words, each line marked as every other line on standard error.
        for (const MailClientLine& line : mailClientLines(outcomes)) {
            if (line.problem) {
                m_mailClientFailed = true;
                printWarning(line.text);
            } else if (!m_quiet) {
                printNote(line.text);
            }
        }
    }

    /** True when a mail program that has the address was left without the signature. */
    bool mailClientFailed() const { return m_mailClientFailed; }

private:
    bool m_quiet;
    bool m_mailClientFailed = false;
};

}  // namespace

SignatureRun::SignatureRun(bool makeFiles)
    : m_rtf(officeSettings())
{
    if (makeFiles) {
        m_rtf.startInBackground();
        m_plainText.prepareInBackground();
    }
}

int SignatureRun::write(const TSignatureInput& input, const SignatureRunSettings& settings)
{
    GenerateHost host(settings.quiet);
    DesktopFolderOpener desktopOpener;
    ClosedFolderOpener closedOpener;
    WebEnginePastedSignatureMaker pastedSignature;
    DesktopMailClients mailClients(pastedSignature);
    SignatureServices services{m_plainText, m_rtf,
                               settings.openFolder ? static_cast<FolderOpener&>(desktopOpener)
                                                   : static_cast<FolderOpener&>(closedOpener),
                               settings.connectMailClients ? &mailClients : nullptr};

    warnAboutTemplate(input.TemplateName);
    // A folder named needs no home to find the user's: it is taken as it is, and not made.
    RunFolders folders;
    if (settings.signatureFolder.isEmpty()) {
        folders = clickFolders();
    } else {
        // The engine appends file names to the folder as it is given.
        folders.signatures = settings.signatureFolder;
        if (!folders.signatures.endsWith(u'/'))
            folders.signatures += u'/';
    }
    folders.writePreview = settings.writePreview;
    const QStringList written = GenerateSignature(input, host, services, folders);

    if (!settings.quiet) {
        for (const QString& path : written)
            printLine(QDir::toNativeSeparators(path));
    }
    warnAboutSignatureFiles(written);
    warnAboutLostLetters(written, input);
    // The window's run goes on after a notice; the files listed are what it left.
    return host.noticeShown() || host.mailClientFailed() ? 1 : 0;
}
