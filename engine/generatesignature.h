#pragma once

#include <QString>
#include <QStringList>

struct TSignatureInput;
class SignatureHost;
struct SignatureServices;

/** The user's signature folder: $APPDATA/Microsoft/Signatures/, always with a trailing separator.
 */
QString SignatureFolder();

/** The base name of every file of a run: "DefaultSign" for an empty name, else Translit. */
QString baseNameFor(const QString& fullName);

/**
 * Throws ReportableError when a base name makes no safe file name: it would put files
 * outside their folder (it holds "/" or "\", or is "." or ".."), it is empty (a name of
 * hard and soft signs only), or its longest file name (with "_tmp.htm") is over 255 bytes.
 */
void checkBaseName(const QString& baseName);

/**
 * Throws ReportableError when one of the files a run is about to write is the template
 * itself (a full name such as "sales template" gives "sales_template.htm"), so that the
 * template is never replaced by its own filled copy.
 */
void checkNotTemplate(const QString& templateName, const QStringList& targets);

/**
 * The click on the save icon: loads and fills the template, writes the preview copy into
 * the current directory and shows it, and writes the signature set when asked to.
 * Expected failures are shown through the host and the run goes on; any other error is
 * thrown as ReportableError. Returns the paths of the files it wrote.
 */
QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services);
/** The same run with the signature set going into the given folder (ending in a separator). */
QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const QString& signatureFolder);
