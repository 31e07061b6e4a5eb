#include "programarguments.h"

#include "usageerror.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QStringDecoder>

namespace {

// The texts of this file, translated in the context "ProgramArguments".
class ProgramArgumentsTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProgramArguments)
};

// The length of the UTF-8 sequence a byte starts; 0 when none starts with it.
qsizetype sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The bytes as a message shows them: the text that is UTF-8 as it stands, each other byte
// as \xNN.
QString shownBytes(QByteArrayView bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = sequenceLength(static_cast<unsigned char>(bytes[at]));
        if (length > 0 && at + length <= bytes.size()) {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            const QString character = utf8.decode(bytes.sliced(at, length));
            if (!utf8.hasError()) {
                shown += character;
                at += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x")
                 + QString::number(static_cast<unsigned char>(bytes[at]), 16)
                       .toUpper()
                       .rightJustified(2, u'0');
        ++at;
    }
    return shown;
}

}  // namespace

QStringList programArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    if (argc < 1)
        return arguments;
    // The path the program was started by only names it in messages.
    arguments.append(QString::fromLocal8Bit(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView bytes(argv[i]);
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        QString argument = utf8.decode(bytes);
        if (utf8.hasError())
            throw UsageError(ProgramArgumentsTexts::tr(
                                 "argument %1 (\"%2\") is not UTF-8 text; give names and values "
                                 "in UTF-8")
                                 .arg(QString::number(i), shownBytes(bytes)));
        arguments.append(argument);
    }
    return arguments;
}
