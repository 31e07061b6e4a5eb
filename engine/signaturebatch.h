#pragma once

#include "signatureinput.h"
#include "signaturepictures.h"
#include "signatureservices.h"
#include "textbuffer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <map>
#include <memory>
#include <optional>

/** One person of a batch, and where the person came from. */
struct BatchItem
{
    /** How messages name the item: "row 5" of a staff list, a directory entry's DN. */
    QString source;
    /**
     * The values; MakeFiles is not looked at. TemplateName is the item's template; empty:
     * the batch's. Empty when the values could not be read: inputError says why.
     */
    std::optional<TSignatureInput> input;
    QString inputError;
    /** The configuration's rule that chose the item's template; empty: none did. */
    QString rule;
};

/** What became of one item. */
struct BatchItemOutcome
{
    /** .htm, .txt and .rtf of this run are all in place. */
    bool written = false;
    /**
     * Why the item failed; empty when it did not, or when the reason was a problem of the
     * whole batch, reported once through BatchObserver::batchProblem().
     */
    QString error;
    /** The item's files this run put in the folder, whether it failed or not. */
    QStringList files;
    /**
     * Pictures its .htm names but goes without, as they could not be read; each is told
     * once a batch, with the first item that names it.
     */
    QList<MissingPicture> missingPictures;
};

/** Hears what a batch does while it runs. */
class BatchObserver
{
public:
    virtual ~BatchObserver() = default;
    /** An item's outcome; items are told in their order, once each, after the files are done. */
    virtual void itemDone(const BatchItem& item, const BatchItemOutcome& outcome) = 0;
    /** A problem of the whole batch, such as the word processor missing; said once. */
    virtual void batchProblem(const QString& text) = 0;
    /** Items whose HTML and plain text are done, of all the batch takes on. */
    virtual void progress(int done, int total) = 0;
    /** The RTF converter has the remaining files and works on them. */
    virtual void convertingToRtf(int files) = 0;
};

/** What a batch left behind. */
struct BatchResult
{
    int written = 0;  // items whose .htm, .txt and .rtf are all in place
    int failed = 0;   // the others
};

/**
 * Writes a signature set per item into one folder, each by the same steps as a click with
 * «Сгенерировать файлы подписи» (Folder/Base.htm, .txt, .rtf, through Base_tmp.htm) but
 * with the costly steps shared: each template is read once, one converter serves every
 * plain text, and the RTF converter takes the items a few hundred at a time in a thread of
 * its own, while the plain text of those and the HTML of the next are made and the sets
 * of the ones before are put in place; memory stays bounded however many items there are. Each item
 * gets its own copy of the template's local pictures (Base_files/), read once for all. No preview
 * copy is written and no folder is opened. An item's files are put in place together once its HTML,
 * plain text and RTF are all done (see SignatureSet), so that a batch cut short leaves each person
 * either the earlier files or this batch's.
 */
class SignatureBatch
{
public:
    /**
     * Reads the template and makes the folder when it is missing. Throws ReportableError
     * when either fails. An item naming another template gets that one, read when first
     * needed; one that cannot be read fails the items that name it. The RTF converter must
     * be usable from another thread.
     */
    SignatureBatch(const QString& templateName, const QString& folder,
                   PlainTextConverter& plainText, RtfConverter& rtf,
                   qsizetype itemsPerPart = ItemsPerPart);

    /**
     * How many items at most one call of the RTF converter takes: enough for two offices
     * to share out, few enough that memory stays bounded however long the list.
     */
    static constexpr qsizetype ItemsPerPart = 400;

    /**
     * Writes every item's set. An item fails when its values could not be read, when its
     * base name is unsafe, names the template itself or is already taken by an earlier
     * item's files (letter case ignored, the temporary file included), or when a file of
     * its set cannot be made; when its HTML or plain text failed its earlier files are left
     * as they were. When the word processor cannot be started every item fails, and the
     * HTML, the plain text and the temporary copies are put in the folder. A stop asked for
     * (Interruption) ends the run with Interrupted, once the converter has ended too; every
     * item not yet told to the observer then keeps its earlier files, and nothing of the
     * run's own is left behind.
     */
    BatchResult run(const QList<BatchItem>& items, BatchObserver& observer);

private:
    /** A template and its pictures, read once for every item that uses it. */
    struct Template
    {
        explicit Template(const QString& path);
        QString path;  // absolute
        TextBuffer text;
        SignaturePictures pictures;
    };

    struct Entry;
    struct Claims;
    struct Part;
    struct Progress;

    /** The item's template, read now when it is the first to name it. */
    Template& templateFor(const TSignatureInput& input);
    void writeHtmlOf(Entry& entry, Claims& claims, QList<RtfJob>& jobs);
    std::unique_ptr<Part> writeHtmlOfPart(const QList<BatchItem>& items, qsizetype from,
                                          qsizetype to, Claims& claims, Progress& progress);
    void writeTextOfPart(Part& part, Progress& progress);
    bool tellConverterFailure(const std::exception_ptr& rtfError, BatchObserver& observer) const;
    static void place(Entry& entry, const QList<RtfOutcome>& rtfOutcomes, bool converterMissing);
    static void placePart(Part& part, bool converterMissing, BatchObserver& observer,
                          BatchResult& result);

    QString m_templateName;                                    // absolute
    std::map<QString, std::unique_ptr<Template>> m_templates;  // by absolute path
    QString m_folder;                                          // absolute, ending in "/"
    PlainTextConverter& m_plainText;
    RtfConverter& m_rtf;
    qsizetype m_itemsPerPart;
};
