#include "pastedsignaturescript.h"

#include <QFile>

QString pastedSignatureFunction()
{
    // Built into the program (web/pastedsignature.js): it cannot go missing.
    QFile script(QStringLiteral(":/web/pastedsignature.js"));
    script.open(QIODevice::ReadOnly);
    return QString::fromUtf8(script.readAll()).trimmed();
}
