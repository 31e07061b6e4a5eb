#include "filltemplate.h"

#include "textbuffer.h"

namespace {

// Each pass works on the buffer's whole current text and replaces the first occurrence
// only, with letter case compared exactly.
void replaceFirst(TextBuffer& buffer, const QString& pattern, const QString& value)
{
    QString text = buffer.GetText();
    const qsizetype at = text.indexOf(pattern, 0, Qt::CaseSensitive);
    if (at < 0)
        return;
    text.replace(at, pattern.size(), value);
    buffer.SetText(text);
}

}  // namespace

void FillTemplate(TextBuffer& buffer, const QString& FullName, const QString& Position,
                  const QString& Email, const QString& InternalNumber, const QString& Mobile,
                  const QString& ExtraMobile, bool ExtraMobileOn)
{
    const QString internalPlaceholder = QStringLiteral("%phone_int%");

    replaceFirst(buffer, QStringLiteral("%username%"), FullName);
    replaceFirst(buffer, QStringLiteral("%position%"), Position);
    replaceFirst(buffer, QStringLiteral("%email%"), Email);
    if (InternalNumber != QStringLiteral("000"))
        replaceFirst(buffer, internalPlaceholder, InternalNumber);
    else
        replaceFirst(buffer, QStringLiteral(", внутр. ") + internalPlaceholder, QString());
    replaceFirst(buffer, QStringLiteral("%phone_mobile%"),
                 ExtraMobileOn ? Mobile + QStringLiteral(", ") + ExtraMobile : Mobile);
}
