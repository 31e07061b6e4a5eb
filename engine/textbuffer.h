#pragma once

#include "codepage.h"

#include <QString>
#include <QStringList>
#include <optional>

/** How a file's bytes are read and written: what Load found at its start. */
enum class TextEncoding {
    Ansi,     // no byte-order mark: the system code page
    Utf8,     // EF BB BF
    Utf16LE,  // FF FE
    Utf16BE,  // FE FF
};

/** What a file's bytes hold: the encoding its mark names, and the text after the mark. */
struct DecodedText
{
    enum class Problem {
        None,
        DamagedUtf8,     // the UTF-8 mark stands before bytes that are not UTF-8
        NotUtf8,         // no mark, a UTF-8 system, bytes that are not UTF-8, no usable charset
        UnknownCharset,  // ... and the charset the HTML declares is one no converter knows
    };

    TextEncoding encoding = TextEncoding::Ansi;
    QString text;
    Problem problem = Problem::None;
    /**
     * For mark-less text that is not UTF-8 on a UTF-8 system: the charset the HTML declares,
     * which the text was read in (and is to be written back in). Else empty.
     */
    QByteArray declaredCharset;
};

/**
 * Reads bytes as Load does: EF BB BF is UTF-8 (strictly), FF FE and FE FF are UTF-16
 * (an odd last byte is dropped), anything else is in the given code page. Where that code
 * page is UTF-8 and the bytes are not, they are read in the charset the HTML declares in
 * the text (<meta charset> or http-equiv Content-Type), as Word and Outlook
 * save signatures in the legacy code page of the Windows they ran on.
 */
DecodedText decodeText(QByteArrayView bytes, const CodePage& ansiCodePage);

/**
 * The working text of one run: a list of lines and the encoding of the file it was
 * loaded from. Load and Save decide the bytes of every file the program writes itself:
 * the loaded file's encoding and byte-order mark, and CR LF line ends.
 */
class TextBuffer
{
public:
    /** A buffer that reads and writes mark-less text in the system code page. */
    TextBuffer();
    /** A buffer that reads and writes mark-less text in the given code page. */
    explicit TextBuffer(CodePage ansiCodePage);

    /**
     * Reads the whole file, detects its encoding from the byte-order mark (see
     * decodeText()) and sets the text. Throws ReportableError when the file cannot be
     * opened or read, when it carries the UTF-8 mark but is not valid UTF-8, and when on a
     * UTF-8 system it is neither UTF-8 nor declares a charset it can be read in.
     */
    void Load(const QString& name);
    /**
     * Creates or empties the file and writes the remembered encoding's mark and the text.
     * Throws ReportableError when the file cannot be created or written.
     */
    void Save(const QString& name) const;

    /** Every line followed by CR LF; the empty string for no lines. */
    QString GetText() const;
    /** Splits at CR, LF and CR LF; a NUL character ends the text. Keeps the encoding. */
    void SetText(const QString& text);

    const QStringList& lines() const { return m_lines; }
    std::optional<TextEncoding> encoding() const { return m_encoding; }

private:
    CodePage m_ansiCodePage;
    QStringList m_lines;
    std::optional<TextEncoding> m_encoding;
};
