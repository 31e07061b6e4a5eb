#include "signaturefiles.h"

#include "backgroundrtf.h"
#include "fixednotices.h"
#include "interruption.h"
#include "signaturehost.h"
#include "signatureservices.h"
#include "signatureset.h"
#include "steptime.h"
#include "textbuffer.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QUrl>

#include <optional>

namespace {

// The texts of this file, translated in the context "SignatureFiles".
class SignatureFilesTexts
{
    Q_DECLARE_TR_FUNCTIONS(SignatureFiles)
};

}  // namespace

QStringList MakeSignatureFiles(TextBuffer& buffer, const QString& SignatureFolder,
                               const QString& BaseName, SignatureHost& host,
                               SignatureServices& services, QStringList* placed)
{
    SignatureSet set(SignatureFolder, BaseName);
    StepTime setStep("set in place");

    // The files: any failure here ends this stage with one message; what was written is put
    // in place all the same once the RTF has been tried. A stop leaves the folder as it was:
    // the set takes its files away with it. The RTF is made from the temporary copy while
    // this thread makes the plain text.
    std::optional<BackgroundRtf> rtf;
    try {
        {
            const StepTime step("html");
            set.writeHtml(buffer);
        }
        rtf.emplace(services.rtf, QList<RtfJob>{set.rtfJob()});
        const StepTime step("plain text");
        set.writeText(buffer, services.plainText);
    } catch (const Interrupted&) {
        throw;
    } catch (const std::exception& error) {
        host.showFailure(set.filesFailedMessage(), set.filesFailedCause(error));
    }
    if (!set.missingPictures().isEmpty())
        host.picturesMissing(set.missingPictures());

    // The files written go into place together, and the pane then shows the folder's copy.
    const auto putInPlace = [&] {
        // Told also when placing fails halfway: the .htm may be in place already.
        const auto tellPlaced = qScopeGuard([&] {
            if (placed)
                *placed = set.files();
        });
        StepTime step("placing");
        set.putInPlace();
        step.end();
        setStep.end();
        if (set.filesWritten())
            host.Navigate(QUrl::fromLocalFile(set.paths().html));
    };

    // The RTF, whether the files above were written or not. A converter that cannot be
    // started is a notice; one that fails converting ends the run with its own error, and
    // so does a temporary copy this run could not write. Either way the copy stays for the
    // user to look at.
    try {
        // A failed HTML may still have left the copy; without one this says why.
        if (!rtf)
            rtf.emplace(services.rtf, QList<RtfJob>{set.rtfJob()});
        QList<RtfOutcome> outcomes;
        try {
            const StepTime step("rtf, waited for after the plain text");
            outcomes = rtf->outcomes();
        } catch (const WordProcessorUnavailable& error) {
            set.keepTemporaryCopy();
            putInPlace();
            host.showFailure(FixedNotices::converterNotStarted(),
                             set.converterMissingCause(error.text()));
            return set.files();
        }
        set.acceptRtf(outcomes.value(
            0, RtfOutcome::failure(SignatureFilesTexts::tr("No RTF file was made."))));
    } catch (const Interrupted&) {
        throw;
    } catch (...) {
        set.keepTemporaryCopy();
        putInPlace();
        throw;
    }
    putInPlace();
    services.folderOpener.openFolder(set.folder());
    return set.files();
}
