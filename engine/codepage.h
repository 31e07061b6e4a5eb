#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

/**
 * The legacy 8-bit code set that text without a byte-order mark is read and written in.
 * On Linux it is the code set of the user's locale; "UTF-8" stands for both a UTF-8
 * locale and the plain C/POSIX one.
 */
class CodePage
{
public:
    /** A code page by a name Qt's converters know ("UTF-8", "windows-1251", "KOI8-R"). */
    static CodePage fromName(const QByteArray& name);

    /** The code page in force: the test override when one is set, else the locale's. */
    static CodePage system();
    /** The locale's code set, asked of the C library without changing the process locale. */
    static CodePage fromLocale();
    /** Lets tests fix the system code page; std::nullopt returns to the locale's. */
    static void overrideSystem(std::optional<CodePage> codePage);

    const QByteArray& name() const { return m_name; }
    bool isUtf8() const { return m_utf8; }

    /** Converts as the platform does: unknown bytes become replacement characters. */
    QString decode(QByteArrayView bytes) const;
    /** Converts as the platform does: characters the code set lacks become "?". */
    QByteArray encode(QStringView text) const;
    /**
     * Converts HTML text: a character the code set lacks (or would only approximate)
     * becomes a numeric character reference such as "&#1048;", so the page still shows it.
     */
    QByteArray encodeHtml(QStringView text) const;
    /** Whether every character of the text comes back unchanged from the code set's bytes. */
    bool canEncode(QStringView text) const;

private:
    explicit CodePage(QByteArray name);
    QByteArray converterName() const;

    QByteArray m_name;
    bool m_utf8 = false;
};
