#include "mailsignaturecopy.h"

#include "signaturepictures.h"

#include <QFileInfo>

MailSignatureCopy readMailSignatureCopy(const QString& htmlPath)
{
    MailSignatureCopy copy;
    copy.html.Load(htmlPath);
    const QString text = copy.html.GetText();
    const QString inside = SignaturePictures::embedded(text, QFileInfo(htmlPath).absolutePath());
    if (inside != text) {
        copy.html.SetText(inside);
        copy.picturesInside = true;
    }
    return copy;
}
