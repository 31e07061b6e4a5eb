#include "generatesignature.h"

#include "filltemplate.h"
#include "fixednotices.h"
#include "interruption.h"
#include "mailclients.h"
#include "owneraccess.h"
#include "reportableerror.h"
#include "signaturefiles.h"
#include "signaturefolderlock.h"
#include "signaturehost.h"
#include "signatureinput.h"
#include "signatureset.h"
#include "steptime.h"
#include "textbuffer.h"
#include "translit.h"
#include "userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <exception>

namespace {

// The texts of this file, translated in the context "GenerateSignature".
class GenerateSignatureTexts
{
    Q_DECLARE_TR_FUNCTIONS(GenerateSignature)
};

const QString LongestSuffix = QStringLiteral("_tmp.htm");
constexpr qsizetype MaxFileNameBytes = 255;

// The text with a <base> naming the folder, so that a copy elsewhere finds what the page
// names relative to itself. It goes first into the head (or the page, when it has none),
// as only the first base counts; a page with a base of its own keeps it alone.
QString withBase(const QString& html, const QString& folder)
{
    using Pattern = QRegularExpression;
    static const Pattern ownBase(QStringLiteral("<base[\\s/>]"), Pattern::CaseInsensitiveOption);
    if (html.contains(ownBase))
        return html;
    // Percent-encoded, the address is ASCII: it fits every encoding the copy is saved in.
    const QString element =
        QStringLiteral("<base href=\"%1\">")
            .arg(QString::fromLatin1(QUrl::fromLocalFile(folder + u'/').toEncoded()));
    // A page without a head still gets it after <html> or the DOCTYPE, never before them.
    static const QList<Pattern> places{
        Pattern(QStringLiteral("<head(\\s[^>]*)?>"), Pattern::CaseInsensitiveOption),
        Pattern(QStringLiteral("<html(\\s[^>]*)?>"), Pattern::CaseInsensitiveOption),
        Pattern(QStringLiteral("<!doctype[^>]*>"), Pattern::CaseInsensitiveOption)};
    qsizetype at = 0;
    for (const Pattern& place : places) {
        if (const QRegularExpressionMatch match = place.match(html); match.hasMatch()) {
            at = match.capturedEnd();
            break;
        }
    }
    return html.left(at) + element + html.mid(at);
}

// The text of an error the run goes on after, for the host to tell with its notice.
QString causeOf(const std::exception& error)
{
    if (const auto* reportable = dynamic_cast<const ReportableError*>(&error))
        return reportable->text();
    return QString::fromUtf8(error.what());
}

// Writes the preview copy and shows it in the host's pane; a copy that cannot be written
// is told through the host and the run goes on. The paths written.
QStringList writePreviewCopy(const TextBuffer& buffer, const QString& templateName,
                             const RunFolders& folders, const QString& previewPath,
                             SignatureHost& host)
{
    QStringList written;
    const QDir previewFolder = QFileInfo(previewPath).absoluteDir();
    try {
        const OwnerAccess access(previewFolder.absolutePath());
        const QString templateFolder = QFileInfo(templateName).absolutePath();
        if (folders.preview.isEmpty()
            || QFileInfo(templateFolder) == QFileInfo(previewFolder.absolutePath())) {
            buffer.Save(previewPath);
        } else {
            // A copy away from its template, in the cache: only this copy gets the base.
            QDir().mkpath(previewFolder.absolutePath());
            TextBuffer preview(buffer);
            preview.SetText(withBase(buffer.GetText(), templateFolder));
            preview.Save(previewPath);
        }
        written << previewPath;
    } catch (const Interrupted&) {
        throw;
    } catch (const std::exception& error) {
        host.showFailure(FixedNotices::temporaryFileNotWritten(), causeOf(error));
    }
    // The pane shows the copy just written (or the browser's page when there is none).
    host.Navigate(QUrl::fromLocalFile(previewPath));
    return written;
}

}  // namespace

QString ownSignatureFolder()
{
    return UserFolders::dataHome() + QStringLiteral("/kvarelin/signatures/");
}

QString SignatureFolder()
{
    // An empty variable counts as unset: Windows knows no empty variables.
    if (qEnvironmentVariableIsEmpty("APPDATA"))
        return ownSignatureFolder();
    const QString sep = QDir::separator();
    return qEnvironmentVariable("APPDATA") + sep + QStringLiteral("Microsoft") + sep
           + QStringLiteral("Signatures") + sep;
}

QString previewCacheFolder()
{
    return UserFolders::cacheHome() + QStringLiteral("/kvarelin/preview/");
}

RunFolders clickFolders()
{
    return RunFolders{SignatureFolder(), qEnvironmentVariableIsEmpty("APPDATA"), QString()};
}

QString baseNameFor(const QString& fullName)
{
    // A name of spaces is not empty: it gives underscores.
    return fullName.isEmpty() ? QStringLiteral("DefaultSign") : Translit(fullName);
}

void checkBaseName(const QString& baseName)
{
    // Translit copies every character it does not know, so a typed slash would otherwise
    // send the files into another folder.
    if (baseName.contains(u'/') || baseName.contains(u'\\') || baseName == QStringLiteral(".")
        || baseName == QStringLiteral(".."))
        throw ReportableError(
            GenerateSignatureTexts::tr("The full name gives the signature the file name \"%1\", "
                                       "which cannot be used: a file name may not hold \"/\" or "
                                       "\"\\\" and may not be \".\" or \"..\".")
                .arg(baseName));
    // Only hard and soft signs transliterate to nothing, which would make hidden files
    // named ".htm" and ".txt".
    if (baseName.isEmpty())
        throw ReportableError(GenerateSignatureTexts::tr(
            "The full name gives the signature no file name: it holds no "
            "letter but \"ъ\" and \"ь\"."));
    // File systems take at most 255 bytes a name; the longest name a set uses is the
    // temporary copy's.
    const qsizetype bytes = (baseName + LongestSuffix).toUtf8().size();
    if (bytes > MaxFileNameBytes)
        throw ReportableError(
            //: %1 the name's length in bytes, %2 the longest ending a file of the set has,
            //: %3 the most a file name may have
            GenerateSignatureTexts::tr("The full name gives the signature too long a file name: "
                                       "%1 bytes with \"%2\", where at most %3 are allowed.")
                .arg(bytes)
                .arg(LongestSuffix)
                .arg(MaxFileNameBytes));
}

void checkNotTemplate(const QString& templateName, const QStringList& targets)
{
    const QString templatePath = QFileInfo(templateName).canonicalFilePath();
    for (const QString& target : targets) {
        if (!templatePath.isEmpty() && QFileInfo(target).canonicalFilePath() == templatePath)
            throw ReportableError(
                GenerateSignatureTexts::tr("The signature file \"%1\" is the template itself: "
                                           "the template was not written over.")
                    .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
    }
}

QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services)
{
    return GenerateSignature(input, host, services, clickFolders());
}

QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const QString& signatureFolder)
{
    return GenerateSignature(input, host, services, RunFolders{signatureFolder, false, QString()});
}

QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const RunFolders& folders)
{
    // Whatever is handed on (the pane, the file manager, the mail programs) names the
    // folder in full, whichever directory they start in.
    const QString folder = SignatureSet::absoluteFolder(folders.signatures);
    TextBuffer buffer;
    {
        const StepTime step("fill");
        const OwnerAccess access(input.TemplateName);
        buffer.Load(input.TemplateName);
        FillTemplate(buffer, input.FullName, input.Position, input.Email, input.InternalNumber,
                     input.Mobile, input.ExtraMobile, input.ExtraMobileOn);
    }

    const QString baseName = baseNameFor(input.FullName);
    checkBaseName(baseName);
    const QDir previewFolder(folders.preview.isEmpty() ? QDir::currentPath() : folders.preview);
    const QString previewPath = previewFolder.absoluteFilePath(baseName + QStringLiteral(".htm"));
    QStringList targets;
    if (folders.writePreview)
        targets << previewPath;
    if (input.MakeFiles) {
        const SignatureFilePaths set(folder, baseName);
        targets << set.html << set.temporaryHtml << set.text << set.rtf;
    }
    checkNotTemplate(input.TemplateName, targets);

    QStringList written;
    if (folders.writePreview) {
        const StepTime step("preview copy");
        written = writePreviewCopy(buffer, input.TemplateName, folders, previewPath, host);
    }

    if (!input.MakeFiles)
        return written;
    QStringList set;
    // A failed RTF still leaves the new .htm in place, and the mail programs must then show
    // that one, not the one before; the failure is told after them.
    std::exception_ptr rtfFailure;
    {
        // Run as root in a user's home, the set is the user's.
        const OwnerAccess access(folder);
        if (folders.makeSignatureFolder)
            QDir().mkpath(folder);  // a folder that cannot be made fails the first save
        const SignatureFolderLock lock(folder);
        SignatureSet::removeLeftovers(lock, folder);
        try {
            set = MakeSignatureFiles(buffer, folder, baseName, host, services, &set);
        } catch (const Interrupted&) {
            throw;
        } catch (...) {
            rtfFailure = std::current_exception();
        }
    }
    written << set;

    // The mail programs get the set once its HTML is there; they need not keep others
    // waiting for the folder meanwhile.
    const QString htmlPath = SignatureFilePaths(folder, baseName).html;
    if (services.mailClients && set.contains(htmlPath)) {
        StepTime step("mail programs");
        const MailSignature signature{htmlPath, baseName, input.Email};
        const QList<MailClientOutcome> outcomes = services.mailClients->connectSignature(signature);
        step.end();
        if (!outcomes.isEmpty())
            host.reportMailClients(outcomes);
    }
    if (rtfFailure)
        std::rethrow_exception(rtfFailure);
    return written;
}
