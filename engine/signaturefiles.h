#pragma once

#include <QString>
#include <QStringList>

class TextBuffer;
class SignatureHost;
struct SignatureServices;

/** Where the files of one signature set go: folder + base name + suffix. */
struct SignatureFilePaths
{
    SignatureFilePaths(const QString& folder, const QString& baseName);

    QString html;           // .htm, kept
    QString temporaryHtml;  // _tmp.htm, read by the word processor and then deleted
    QString text;           // .txt, kept
    QString rtf;            // .rtf, kept
};

/**
 * Writes the signature set into the folder: BaseName.htm, .txt and .rtf (through the
 * temporary BaseName_tmp.htm that the word processor reads), shows the folder's copy
 * and opens the folder. The buffer holds the filled HTML on entry and its plain text
 * afterwards. Returns the paths of the files it left in the folder.
 */
QStringList MakeSignatureFiles(TextBuffer& buffer, const QString& SignatureFolder,
                               const QString& BaseName, SignatureHost& host,
                               SignatureServices& services);
