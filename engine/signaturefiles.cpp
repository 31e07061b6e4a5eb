#include "signaturefiles.h"

#include "signaturehost.h"
#include "signatureservices.h"
#include "signatureset.h"
#include "textbuffer.h"

#include <QUrl>

QStringList MakeSignatureFiles(TextBuffer& buffer, const QString& SignatureFolder,
                               const QString& BaseName, SignatureHost& host,
                               SignatureServices& services)
{
    SignatureSet set(SignatureFolder, BaseName);

    // The files: any failure here ends this stage with one message; what was written stays.
    try {
        set.writeHtml(buffer);
        set.writeText(buffer, services.plainText);
        host.Navigate(QUrl::fromLocalFile(set.paths().html));
    } catch (const std::exception&) {
        host.ShowNotice(set.filesFailedMessage());
    }
    if (!set.missingPictures().isEmpty())
        host.picturesMissing(set.missingPictures());

    // The RTF, whether the files above were written or not. A converter that cannot be
    // started is a notice; one that fails converting ends the run with its own error, and
    // so does a temporary copy this run could not write.
    const RtfJob job = set.rtfJob();
    QList<RtfOutcome> outcomes;
    try {
        outcomes = services.rtf.convertToRtf({job});
    } catch (const WordProcessorUnavailable&) {
        host.ShowNotice(SignatureSet::converterMissingMessage());
        return set.files();  // the temporary copy stays for the user, as no RTF was made
    }
    set.acceptRtf(outcomes.value(0, RtfOutcome::failure(QStringLiteral("No RTF file was made."))));
    services.folderOpener.openFolder(SignatureFolder);
    return set.files();
}
