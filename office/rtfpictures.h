#pragma once

#include <QByteArray>

/**
 * The RTF without the second copy of each picture: the {\nonshppict ...} groups (also
 * written {\*\nonshppict ...}) that follow a {\*\shppict ...} picture for readers older
 * than Word 97. LibreOffice writes such a copy of every picture as an uncompressed
 * metafile, many times the size of the PNG or JPEG beside it. Word, LibreOffice and
 * Outlook show the first copy. Anything that is not a well-formed group stays as it is.
 */
QByteArray withoutPictureFallbacks(const QByteArray& rtf);
