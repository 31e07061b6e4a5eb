#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace {

// Where qt_add_translations puts the compiled catalogues among the program's resources.
const QString CataloguesFolder = QStringLiteral(":/translations");

// "C", "C.UTF-8", "POSIX": the texts as written.
bool isPlainCLocale(const QByteArray& name)
{
    QByteArray language = name;
    for (const char separator : {'.', '@'}) {
        if (const qsizetype at = language.indexOf(separator); at >= 0)
            language.truncate(at);
    }
    return language.isEmpty() || language == "C" || language == "POSIX";
}

}  // namespace

Translations::Translations(const QLocale& locale)
{
    if (!m_program.load(locale, QStringLiteral("kvarelin"), QStringLiteral("_"), CataloguesFolder))
        return;
    QCoreApplication::installTranslator(&m_program);
    // Qt's texts in the language the program's catalogue is in, never in one of their own:
    // a German system would otherwise get German parser messages among English ones.
    if (m_qt.load(QLocale(m_program.language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&m_qt);
}

QString Translations::language() const
{
    return m_program.isEmpty() ? QString() : m_program.language();
}

QLocale Translations::userLocale()
{
    QByteArray messages = qgetenv("LC_ALL");
    if (messages.isEmpty())
        messages = qgetenv("LC_MESSAGES");
    if (messages.isEmpty())
        messages = qgetenv("LANG");
    // "LANG=C program" is how people ask for the messages as written, to read or to search
    // for them, even where a desktop session sets LANGUAGE.
    if (isPlainCLocale(messages))
        return QLocale::c();
    return QLocale::system();
}
