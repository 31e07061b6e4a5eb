#include "signaturehost.h"

#include "signaturepictures.h"

#include <QStringList>

void SignatureHost::showFailure(const QString& notice, const QString&)
{
    ShowNotice(notice);
}

void SignatureHost::picturesMissing(const QList<MissingPicture>& pictures)
{
    QStringList lines;
    for (const MissingPicture& picture : pictures)
        lines << QStringLiteral("Рисунок \"%1\" не найден или не читается (%2): подпись "
                                "записана без него.")
                     .arg(picture.reference, picture.path);
    ShowNotice(lines.join(u'\n'));
}
