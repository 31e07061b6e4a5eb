#include "mailsignaturecopy.h"

#include "pastedsignature.h"
#include "signaturepictures.h"
#include "textbuffer.h"

#include <QFileInfo>

QByteArray mailSignatureCopy(const QString& htmlPath, PastedSignatureMaker& maker)
{
    TextBuffer file;
    file.Load(htmlPath);
    // The pictures first, while their references still lead from the set's folder.
    const QString pictured =
        SignaturePictures::embedded(file.GetText(), QFileInfo(htmlPath).absolutePath());
    return maker.pastedSignature(pictured).toUtf8();
}
