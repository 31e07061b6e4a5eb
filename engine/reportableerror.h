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

    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
