#pragma once

#include "signaturepictures.h"
#include "signatureservices.h"

#include <QList>
#include <QString>
#include <QStringList>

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

/**
 * One person's signature set, written in the same steps whoever asks for it (a click,
 * the command line, a batch row). First the files the program writes itself (the HTML,
 * its temporary copy for the word processor and the plain text), then the word
 * processor's answer decides whether the RTF is in place and the copy can go.
 */
class SignatureSet
{
public:
    SignatureSet(const QString& folder, const QString& baseName);

    const QString& folder() const { return m_folder; }
    const SignatureFilePaths& paths() const { return m_paths; }

    /**
     * Saves the filled HTML as .htm and as the temporary copy, with the local pictures it
     * shows copied into the picture folder and named there (see SignaturePictures), the
     * relative ones found beside the template the buffer was loaded from. Throws
     * ReportableError; a picture that cannot be read is no error (missingPictures()).
     */
    void writeHtml(const TextBuffer& buffer);
    /** writeHtml() with pictures gathered for many sets, each read only once. */
    void writeHtml(const TextBuffer& buffer, SignaturePictures& pictures);
    /** The pictures the written .htm names but goes without, as they could not be read. */
    const QList<MissingPicture>& missingPictures() const { return m_missingPictures; }
    /**
     * Turns the buffer's HTML into its plain text (the buffer then holds that text, in
     * the same encoding) and saves it as .txt. Throws ReportableError.
     */
    void writeText(TextBuffer& buffer, PlainTextConverter& plainText);

    /** The message shown when writeHtml() or writeText() failed. */
    QString filesFailedMessage() const;
    /** The message shown when the word processor cannot be started. */
    static QString converterMissingMessage();

    /**
     * The conversion that makes this set's RTF from its temporary copy. Throws
     * ReportableError when this set did not write the copy: an older one left by an
     * earlier run must never become the RTF.
     */
    RtfJob rtfJob() const;
    /**
     * Takes the converter's answer for rtfJob(). When the RTF was made the temporary
     * copy is deleted; otherwise it stays for the user to look at and ReportableError is
     * thrown with the converter's own description.
     */
    void acceptRtf(const RtfOutcome& outcome);

    /**
     * The files of the set that are in the folder now: .htm, .txt, .rtf and a temporary
     * copy that is left, in the order they were written, then the pictures.
     */
    QStringList files() const;

private:
    void writePictures(const QList<PictureFile>& pictures);

    QString m_folder;
    QString m_baseName;
    SignatureFilePaths m_paths;
    QList<MissingPicture> m_missingPictures;
    QStringList m_pictureFiles;
    bool m_htmlWritten = false;
    bool m_temporaryWritten = false;
    bool m_textWritten = false;
    bool m_rtfMade = false;
};
