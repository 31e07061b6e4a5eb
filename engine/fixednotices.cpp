#include "fixednotices.h"

namespace FixedNotices {

QString temporaryFileNotWritten()
{
    return QStringLiteral("Ошибка записи временного файла!");
}

QString filesNotSaved(const QString& folder)
{
    // No space after "папка": the notice has always run the folder's name into the word.
    return QStringLiteral("Ошибка сохранения, возможно папка") + folder
           + QStringLiteral(" не существует!");
}

QString converterNotStarted()
{
    return QStringLiteral("Не могу запустить MS Word");
}

QString fileNotOpened(const QString& shownPath, const QString& reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(shownPath, reason);
}

}  // namespace FixedNotices
