#pragma once

#include "reportableerror.h"
#include "signaturepictures.h"
#include "signatureservices.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class QTemporaryDir;
class SignatureFolderLock;
class TextBuffer;

/** Where the files of one signature set go: folder + base name + suffix. */
struct SignatureFilePaths
{
    SignatureFilePaths(const QString& folder, const QString& baseName);

    QString html;           // .htm, kept
    QString temporaryHtml;  // _tmp.htm, read by the word processor and then deleted
    QString text;           // .txt, kept
    QString rtf;            // .rtf, kept
    QString pictures;       // _files/, the pictures the HTML shows, when it shows any
};

/** The plain text of a signature could not be made; the text says why. */
class PlainTextFailed : public ReportableError
{
public:
    using ReportableError::ReportableError;
};

/**
 * One person's signature set, written in the same steps whoever asks for it (a click,
 * the command line, a batch row). Every file is first written into a private folder of
 * the set's own inside the signature folder (hidden, and readable by the user alone): the
 * HTML with the pictures it shows, the temporary copy the word processor reads beside it,
 * the plain text and the RTF. putInPlace() then moves them to their names one right after
 * the other, so that a run cut short never leaves one person's files half from this run
 * and half from an earlier one. Whatever was not put in place goes when the set does.
 * Paths, and the paths in its errors, are absolute and name the files where they belong.
 */
class SignatureSet
{
    Q_DECLARE_TR_FUNCTIONS(SignatureSet)

public:
    SignatureSet(const QString& folder, const QString& baseName);
    ~SignatureSet();
    SignatureSet(const SignatureSet&) = delete;
    SignatureSet& operator=(const SignatureSet&) = delete;
    /** A set moved from has no files of its own any more. */
    SignatureSet(SignatureSet&&) noexcept;
    SignatureSet& operator=(SignatureSet&&) noexcept;

    /** The folder as a set names it: absolute, ending in "/". */
    static QString absoluteFolder(const QString& folder);

    /**
     * Removes the private folders that runs ended by force (SIGKILL, a power cut) left in
     * the signature folder, with copies of people's signatures in them. Only for a run that
     * holds the folder's lock, as no other run can be using them then.
     */
    static void removeLeftovers(const SignatureFolderLock& lock, const QString& folder);

    /** The signature folder, absolute, ending in "/". */
    const QString& folder() const { return m_folder; }
    const SignatureFilePaths& paths() const { return m_paths; }

    /**
     * Writes the filled HTML, as .htm and as the temporary copy, with the local pictures
     * it shows copied into the picture folder and named there (see SignaturePictures), the
     * relative ones found beside the template the buffer was loaded from. Throws
     * ReportableError, also when a file in the way may not be replaced (write-protected,
     * a folder); a picture that cannot be read is no error (missingPictures()).
     */
    void writeHtml(const TextBuffer& buffer);
    /** writeHtml() with pictures gathered for many sets, each read only once. */
    void writeHtml(const TextBuffer& buffer, SignaturePictures& pictures);
    /** The pictures the written .htm names but goes without, as they could not be read. */
    const QList<MissingPicture>& missingPictures() const { return m_missingPictures; }
    /**
     * Turns the buffer's HTML into its plain text (the buffer then holds that text, in
     * the same encoding) and writes it as .txt. Throws PlainTextFailed when the text
     * cannot be made, Interrupted when a stop cut the conversion short, and ReportableError
     * when the file cannot be written.
     */
    void writeText(TextBuffer& buffer, PlainTextConverter& plainText);
    /** Both the .htm and the .txt are written. */
    bool filesWritten() const;

    /** The message shown when writeHtml() or writeText() failed. */
    QString filesFailedMessage() const;
    /**
     * What lay behind that message, for those who can show more than the fixed notice:
     * the error's own text (the system's reason and the path); for a plain text that could
     * not be made, that it was this step and that the folder is there.
     */
    QString filesFailedCause(const std::exception& error) const;
    /** What lay behind it: the word processor's reason, and where the temporary copy stays. */
    QString converterMissingCause(const QString& reason) const;

    /**
     * The conversion that makes this set's RTF from its temporary copy. Throws
     * ReportableError when this set did not write the copy: an older one left by an
     * earlier run must never become the RTF.
     */
    RtfJob rtfJob() const;
    /**
     * Takes the converter's answer for rtfJob(): the RTF made is put in place with the
     * rest. When none was made, or an earlier .rtf may not be replaced, ReportableError is
     * thrown with the converter's own description, and the temporary copy is to stay.
     */
    void acceptRtf(const RtfOutcome& outcome);
    /** Has putInPlace() leave the temporary copy in the folder, as no RTF was made of it. */
    void keepTemporaryCopy() { m_keepTemporary = true; }

    /**
     * Moves every file written and not yet in place to its name: the pictures, the .htm,
     * the .txt, the RTF (and then deletes a temporary copy an earlier run left), and the
     * temporary copy when it is to stay. Once the .htm is in place, the pictures an earlier
     * run wrote that it no longer names go: only files named as the set names its
     * pictures (image001.png and on), never anything else in the folder. Throws
     * ReportableError when a move fails.
     */
    void putInPlace();

    /**
     * The files of the set that are in the folder now: .htm, .txt, .rtf and a temporary
     * copy that is left, in that order, then the pictures.
     */
    QStringList files() const;

private:
    void writeFile(const TextBuffer& buffer, const QString& path) const;
    void writePictures(const QList<PictureFile>& pictures);
    // The files of a set besides its pictures, in the order they go into place. A new kind
    // of file is one more row here and in FilePaths (signatureset.cpp).
    enum class File { Html, Text, Rtf, Temporary, Count };
    // Where a file is: not made (yet), written into the private folder, or in place.
    enum class State { Absent, Written, Placed };

    const QString& pathOf(File file) const;
    State& state(File file) { return m_states[size_t(file)]; }
    State state(File file) const { return m_states[size_t(file)]; }
    // Moves a written file to its name; false when it was not one still to place.
    bool place(File file);
    void placePictures();
    void removeUnnamedPictures();
    QString staged(const QString& path) const;
    QString inFolder(const QString& text) const;

    QString m_folder;
    QString m_baseName;
    SignatureFilePaths m_paths;
    std::unique_ptr<QTemporaryDir> m_staging;
    QList<MissingPicture> m_missingPictures;
    QStringList m_pictureFiles;  // where they belong, written
    QStringList m_placedPictures;
    std::array<State, size_t(File::Count)> m_states{};
    bool m_keepTemporary = false;
    bool m_unnamedPicturesRemoved = false;
};
