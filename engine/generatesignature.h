#pragma once

#include <QString>
#include <QStringList>

struct TSignatureInput;
class SignatureHost;
struct SignatureServices;

/**
 * The program's own signature folder, for a system without APPDATA:
 * $XDG_DATA_HOME/kvarelin/signatures/ (~/.local/share/kvarelin/signatures/ by default).
 */
QString ownSignatureFolder();

/**
 * The user's signature folder, always with a trailing separator: $APPDATA/Microsoft/Signatures/
 * where APPDATA is set, else ownSignatureFolder().
 */
QString SignatureFolder();

/**
 * The preview copy's folder when the current directory is no place for it (the window
 * started from the menu lists the installed templates): $XDG_CACHE_HOME/kvarelin/preview/.
 */
QString previewCacheFolder();

/** Where one run writes. */
struct RunFolders
{
    /** The signature set's folder, ending in a separator. */
    QString signatures;
    /** Whether the run makes the signature folder when it is missing. */
    bool makeSignatureFolder = false;
    /** The preview copy's folder, made when missing; empty: the current directory. */
    QString preview;
    /**
     * Whether the run writes the preview copy and shows it; a logon script's run does
     * not, as it would leave a copy in the home folder at every logon.
     */
    bool writePreview = true;
};

/**
 * A click's folders: SignatureFolder(), made when missing where it is the program's own
 * (APPDATA unset; where it is set, the folder is left as it is), and the current directory.
 */
RunFolders clickFolders();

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
 * the current directory and shows it, and writes the signature set into clickFolders()'s
 * signature folder when asked to. A set whose HTML was written is then handed to the
 * services' mail clients, when there are any, and their outcomes to the host. Expected
 * failures are shown through the host and the run goes on; any other error is thrown as
 * ReportableError. Returns the paths of the files it wrote.
 */
QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services);
/** The same run with the signature set going into the given folder (ending in a separator). */
QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const QString& signatureFolder);
/**
 * The same run writing into the given folders. A preview copy that is not beside its
 * template gets the template's folder as its base, so that the pane finds the pictures
 * the template names relative to itself; the signature set is never changed so.
 */
QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const RunFolders& folders);
