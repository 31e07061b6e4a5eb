#pragma once

#include <QString>
#include <QStringList>

class TextBuffer;
class SignatureHost;
struct SignatureServices;

/**
 * Writes the signature set into the folder: BaseName.htm, .txt and .rtf (through the
 * temporary BaseName_tmp.htm that the word processor reads) and the local pictures the
 * HTML shows, in BaseName_files/; shows the folder's copy and opens the folder. The files
 * are put in place together once the RTF has been tried (see SignatureSet). A failure of
 * the files is shown as a notice, with its cause (SignatureHost::showFailure), and the RTF
 * is still tried; pictures that could not be copied are told to the host; a word processor
 * that cannot be started is a notice too, and the temporary copy then stays; a conversion
 * that fails is thrown as ReportableError with the word processor's own words. A stop
 * (Interrupted) is thrown on with the folder as it was before. The buffer holds the filled
 * HTML on entry and its plain text afterwards. Returns the paths of the files it left in
 * the folder; placed, when given, receives them too, also when a failed conversion is
 * thrown after the other files went into place.
 */
QStringList MakeSignatureFiles(TextBuffer& buffer, const QString& SignatureFolder,
                               const QString& BaseName, SignatureHost& host,
                               SignatureServices& services, QStringList* placed = nullptr);
