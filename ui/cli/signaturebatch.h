#pragma once

#include "signatureinput.h"
#include "signatureservices.h"
#include "textbuffer.h"

#include <QList>
#include <QString>
#include <QStringList>

/** One person's signature set in a batch, and the staff-list row it came from. */
struct BatchItem
{
    int row = 0;
    /** The values; TemplateName and MakeFiles are not looked at (the batch has its own). */
    TSignatureInput input;
};

/** Hears what a batch does while it runs. */
class BatchObserver
{
public:
    virtual ~BatchObserver() = default;
    /** A row's set could not be (completely) written; the batch goes on with the others. */
    virtual void RowFailed(int row, const QString& text) = 0;
    /** A problem of the whole batch, such as the word processor missing; said once. */
    virtual void BatchProblem(const QString& text) = 0;
    /** Rows whose HTML and plain text are done, of all the batch takes on. */
    virtual void Progress(int done, int total) = 0;
    /**
     * The RTF converter has all the files and now converts them: one call, which the
     * batch command's converter splits into LibreOffice runs of at most 200 files shared
     * among up to two offices.
     */
    virtual void ConvertingToRtf(int files) = 0;
};

/** What a batch left behind. */
struct BatchResult
{
    int written = 0;  // rows whose .htm, .txt and .rtf are all in place
    int failed = 0;   // rows reported through RowFailed or left without RTF
    /** Every .htm and .txt file written, for checking. */
    QStringList signatureFiles;
};

/**
 * Writes a signature set per item into one folder, each as a click with «Сгенерировать
 * файлы подписи» would (Folder/Base.htm, .txt, .rtf, through Base_tmp.htm) but with the
 * costly steps shared: the template is read once, one converter serves every plain text,
 * and a single call to the RTF converter, while the plain text is made, takes every RTF
 * file (the batch command's converter cuts it into runs of at most 200 files for up to
 * two offices side by side). No preview copy is written and no folder is opened.
 */
class SignatureBatch
{
public:
    /**
     * Reads the template and makes the folder when it is missing. Throws ReportableError
     * when either fails.
     */
    SignatureBatch(const QString& templateName, const QString& folder,
                   PlainTextConverter& plainText, RtfConverter& rtf);

    /**
     * Writes every item's set. A row fails, and is reported, when its base name is unsafe,
     * names the template itself or is already taken by an earlier row's files (letter
     * case ignored, the temporary file included), or when a file of its set cannot be made. When the word processor cannot
     * be started every row fails and the temporary copies are left in the folder.
     */
    BatchResult Run(const QList<BatchItem>& items, BatchObserver& observer);

private:
    QString m_templateName;  // absolute
    TextBuffer m_template;
    QString m_folder;  // absolute, ending in "/"
    PlainTextConverter& m_plainText;
    RtfConverter& m_rtf;
};
