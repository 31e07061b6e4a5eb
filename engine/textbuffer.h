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

/** What a buffer's text is; it decides how Save writes a character the code page lacks. */
enum class TextKind {
    PlainText,  // as the platform converts it: "?"
    Html,       // a numeric character reference such as "&#1048;", so the letter still shows
};

/** What a file's bytes hold: the encoding its mark names, and the text after the mark. */
struct DecodedText
{
    enum class Problem {
        None,
        DamagedUtf8,     // the UTF-8 mark stands before bytes that are not UTF-8
        NotUtf8,         // no mark, a UTF-8 system, bytes that are not UTF-8, no usable charset
        UnknownCharset,  // ... and the charset the HTML declares is one no converter knows
        Utf32,           // a UTF-32 mark (FF FE 00 00 or 00 00 FE FF)
        NotText,         // control characters that no text holds: a picture, a document, ...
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
 * save signatures in the legacy code page of the Windows they ran on. A UTF-32 mark, and
 * control characters other than tab, line ends, form feed, SUB, ESC and NUL (at which the
 * text ends), are problems: no template holds them.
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
     * decodeText()) and sets the text, which is then HTML (a template). Throws
     * ReportableError when the file cannot be opened or read, when it is not text (a
     * binary file, UTF-32), when it carries the UTF-8 mark but is not valid UTF-8, and when
     * on a UTF-8 system it is neither UTF-8 nor declares a charset it can be read in.
     */
    void Load(const QString& name);
    /**
     * Replaces the file (see replaceFile()) with the remembered encoding's mark and the
     * text. A character the code page lacks is written as the kind of text asks. Throws
     * ReportableError when the file cannot be created or written.
     */
    void Save(const QString& name) const;

    /** Every line followed by CR LF; the empty string for no lines. */
    QString GetText() const;
    /** Splits at CR, LF and CR LF; a NUL character ends the text. Keeps the encoding. */
    void SetText(const QString& text);

    const QStringList& lines() const { return m_lines; }
    std::optional<TextEncoding> encoding() const { return m_encoding; }
    /** The code page that text without a mark is written in: the system's or the declared. */
    const CodePage& ansiCodePage() const { return m_ansiCodePage; }

    /** Plain text until Load reads a template; SetText keeps the kind. */
    TextKind kind() const { return m_kind; }
    void setKind(TextKind kind) { m_kind = kind; }
    /** The file Load read, absolute; empty before. Its folder is where relative links lead. */
    const QString& fileName() const { return m_fileName; }

private:
    CodePage m_ansiCodePage;
    QStringList m_lines;
    std::optional<TextEncoding> m_encoding;
    TextKind m_kind = TextKind::PlainText;
    QString m_fileName;
};
