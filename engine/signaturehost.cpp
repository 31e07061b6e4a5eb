#include "signaturehost.h"

#include "signaturepictures.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts of this file, translated in the context "SignatureHost".
class SignatureHostTexts
{
    Q_DECLARE_TR_FUNCTIONS(SignatureHost)
};

}  // namespace

void SignatureHost::showFailure(const QString& notice, const QString&)
{
    ShowNotice(notice);
}

void SignatureHost::picturesMissing(const QList<MissingPicture>& pictures)
{
    QStringList lines;
    for (const MissingPicture& picture : pictures)
        //: %1 the picture as the template names it, %2 the file looked for
        lines << SignatureHostTexts::tr("The picture \"%1\" was not found or cannot be read "
                                        "(%2): the signature is written without it.")
                     .arg(picture.reference, picture.path);
    ShowNotice(lines.join(u'\n'));
}
