#include "filltemplate.h"

#include "textbuffer.h"

namespace {

// A value is the person's text: in the HTML its & < > " are character references, so it
// can neither become markup nor end the attribute it stands in.
QString asHtmlText(const QString& value)
{
    return value.toHtmlEscaped();
}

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

    replaceFirst(buffer, QStringLiteral("%username%"), asHtmlText(FullName));
    replaceFirst(buffer, QStringLiteral("%position%"), asHtmlText(Position));
    replaceFirst(buffer, QStringLiteral("%email%"), asHtmlText(Email));
    if (InternalNumber != QStringLiteral("000"))
        replaceFirst(buffer, internalPlaceholder, asHtmlText(InternalNumber));
    else
        replaceFirst(buffer, QStringLiteral(", внутр. ") + internalPlaceholder, QString());
    replaceFirst(buffer, QStringLiteral("%phone_mobile%"),
                 asHtmlText(ExtraMobileOn ? Mobile + QStringLiteral(", ") + ExtraMobile : Mobile));
}
