#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/**
 * How far the copy LibreOffice reads departs from the signature's HTML. Each level keeps
 * every text of the signature.
 */
enum class ConverterInputLevel {
    /**
     * Comments dropped (Writer's import turns each into a note, and a comment right after
     * a nested table can abort it), and tables nested deeper than two levels turned into
     * lines (LibreOffice reads rows of such tables back from its own RTF as nothing).
     */
    Tidy,
    /** As Tidy, with every table turned into lines: the last try on a file that aborts. */
    Tableless,
};

/**
 * The text of an HTML file as the program wrote it: after a byte-order mark in the
 * mark's encoding, else as the text buffer reads it (the system code page, or the
 * declared legacy charset of a file that is not UTF-8 on a UTF-8 system).
 */
QString decodeHtmlFile(QByteArrayView bytes);

/**
 * The copy of a signature's HTML that LibreOffice converts: UTF-8 with its mark, a
 * <meta> that declares UTF-8 in place of every charset declaration (LibreOffice trusts a
 * declaration over the mark), a <base> naming the original's folder unless the HTML has
 * one (so relative pictures still load), nothing that would be fetched from elsewhere
 * (pictures, stylesheets, frames, CSS url() and @import that resolve to anything but a
 * local file or inline data; a refresh), and the changes of the level.
 * folderUrl is a file URL ending in "/".
 */
QByteArray converterInput(const QString& html, const QString& folderUrl, ConverterInputLevel level);
