#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

/**
 * An error whose text is meant for the user as it stands. Every layer raises this;
 * only the window (or the command line) turns it into a message.
 */
class ReportableError : public std::exception
{
public:
    explicit ReportableError(QString text);
    /**
     * An error the window reports in fixed words (see FixedNotices) while the command
     * line gives the text in the user's language.
     */
    ReportableError(QString text, QString fixedText);

    const QString& text() const noexcept { return m_text; }
    /** The fixed words for the window, or the text when there are none. */
    const QString& fixedText() const noexcept
    {
        return m_fixedText.isNull() ? m_text : m_fixedText;
    }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QString m_fixedText;
    QByteArray m_utf8;
};
