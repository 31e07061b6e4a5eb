#include "inputfields.h"

#include "phonenumber.h"
#include "reportableerror.h"

#include <QCoreApplication>

namespace {

// The fields' texts, translated in the context "InputFields".
class InputFieldsTexts
{
    Q_DECLARE_TR_FUNCTIONS(InputFields)
};

}  // namespace

QString mobileField(const QString& typed, const QString& source)
{
    if (typed.trimmed().isEmpty())
        return blankMobile();
    if (const std::optional<QString> mobile = normalizeMobile(typed))
        return *mobile;
    if (hasForeignCountryCode(typed))
        throw ReportableError(
            //: %1 where the number came from (an option, a column), %2 the number
            InputFieldsTexts::tr("%1: \"%2\" is not a Russian number: after \"+\" comes "
                                 "the country code, and the field holds only Russia's, "
                                 "7; write \"+7 ...\" or \"8 ...\"")
                .arg(source, typed));
    throw ReportableError(
        //: %1 where the number came from (an option, a column), %2 the number
        InputFieldsTexts::tr("%1: \"%2\" is not a mobile number; give 10 digits, or 11 "
                             "starting with 7 or 8, e.g. \"8 912 345-67-89\"")
            .arg(source, typed));
}

QString extensionField(const QString& typed, const QString& source)
{
    if (const std::optional<QString> extension = normalizeExtension(typed))
        return *extension;
    throw ReportableError(
        //: %1 where the number came from (an option, a column), %2 the number
        InputFieldsTexts::tr("%1: \"%2\" is not an extension; give exactly three digits, e.g. "
                             "\"012\", or \"000\" for none")
            .arg(source, typed));
}

void checkTypedText(const QString& typed, const QString& source, LineBreaks lineBreaks)
{
    for (const QChar c : typed) {
        if (c == u'\r' || c == u'\n') {
            if (lineBreaks == LineBreaks::Refused)
                throw ReportableError(
                    //: %1 where the text came from: an option, a column
                    InputFieldsTexts::tr("%1: a line break cannot go into a file name")
                        .arg(source));
        } else if (c.unicode() < 0x20 && c != u'\t') {
            throw ReportableError(
                //: %1 where the text came from: an option, a column; %2 the character's code
                InputFieldsTexts::tr("%1: the control character U+%2 cannot go into a "
                                     "signature")
                    .arg(source,
                         QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0')));
        }
    }
}
