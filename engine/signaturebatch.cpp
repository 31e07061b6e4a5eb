#include "signaturebatch.h"

#include "backgroundrtf.h"
#include "filltemplate.h"
#include "fixednotices.h"
#include "generatesignature.h"
#include "interruption.h"
#include "owneraccess.h"
#include "reportableerror.h"
#include "signaturefolderlock.h"
#include "signatureset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The texts of this file, translated in the context "SignatureBatch".
class SignatureBatchTexts
{
    Q_DECLARE_TR_FUNCTIONS(SignatureBatch)
};

// A set's files differ from another's only by the base name: "A.htm", "A_tmp.htm", "A.txt",
// "A.rtf". Two sets clash when their bases are equal (letter case folded, so that they stay
// apart on a file system that ignores it, too) or one is the other's plus "_tmp", as "A_tmp"
// would otherwise overwrite, and then delete, the temporary copy of "A".
const QString TemporarySuffix = QStringLiteral("_tmp");

}  // namespace

// An item on its way through the batch.
struct SignatureBatch::Entry
{
    const BatchItem* item = nullptr;
    std::optional<SignatureSet> set;
    std::optional<TextBuffer> buffer;  // the filled HTML until its plain text is written
    BatchItemOutcome outcome;
    bool failed = false;
    qsizetype rtfJob = -1;  // its place in its part's job list

    void fail(const QString& text)
    {
        failed = true;
        outcome.error = text;
    }
};

// What the items written so far have taken: their sets' base names, case folded (by whom),
// and the pictures already told missing.
struct SignatureBatch::Claims
{
    QHash<QString, const BatchItem*> claimedBy;
    QSet<QString> missingPictures;

    // The earlier item whose files a set of that base name would overwrite, or none.
    const BatchItem* clashWith(const QString& foldedBase) const
    {
        // "B.htm" may be another's .htm or its temporary copy, "B_tmp.htm" another's
        // temporary copy or its .htm; .txt and .rtf only another's of the same base.
        QStringList clashing{foldedBase};
        if (foldedBase.endsWith(TemporarySuffix))
            clashing << foldedBase.chopped(TemporarySuffix.size());
        clashing << foldedBase + TemporarySuffix;
        for (const QString& base : std::as_const(clashing)) {
            if (const BatchItem* earlier = claimedBy.value(base))
                return earlier;
        }
        return nullptr;
    }
};

// Consecutive items whose RTF is made in one call of the converter.
struct SignatureBatch::Part
{
    std::vector<Entry> entries;
    QList<RtfJob> jobs;
    QList<RtfOutcome> rtfOutcomes;
};

// Tells the observer of each item whose HTML and plain text are done, or who failed before.
struct SignatureBatch::Progress
{
    BatchObserver& observer;
    int total = 0;
    int done = 0;

    void itemDone() { observer.progress(++done, total); }
};

SignatureBatch::Template::Template(const QString& path)
    : path(path)
    , pictures(QFileInfo(path).absolutePath())
{
    const OwnerAccess access(path);
    text.Load(path);
}

SignatureBatch::SignatureBatch(const QString& templateName, const QString& folder,
                               PlainTextConverter& plainText, RtfConverter& rtf,
                               qsizetype itemsPerPart)
    : m_templateName(QFileInfo(templateName).absoluteFilePath())
    , m_plainText(plainText)
    , m_rtf(rtf)
    , m_itemsPerPart(std::max<qsizetype>(1, itemsPerPart))
{
    m_templates[m_templateName] = std::make_unique<Template>(m_templateName);
    const OwnerAccess access(folder);
    if (!QDir().mkpath(folder))
        throw ReportableError(SignatureBatchTexts::tr("Cannot create the folder \"%1\"")
                                  .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    m_folder = QDir(folder).absolutePath() + u'/';
}

SignatureBatch::Template& SignatureBatch::templateFor(const TSignatureInput& input)
{
    const QString path = input.TemplateName.isEmpty()
                             ? m_templateName
                             : QFileInfo(input.TemplateName).absoluteFilePath();
    std::unique_ptr<Template>& loaded = m_templates[path];
    if (!loaded) {
        try {
            loaded = std::make_unique<Template>(path);
        } catch (...) {
            m_templates.erase(path);  // the next item that names it says why again
            throw;
        }
    }
    return *loaded;
}

// The HTML of one item, as its set's first file, with the copy the word processor reads.
// Throws ReportableError when the item gets no set.
void SignatureBatch::writeHtmlOf(Entry& entry, Claims& claims, QList<RtfJob>& jobs)
{
    if (!entry.item->input)
        throw ReportableError(entry.item->inputError);
    const TSignatureInput& input = *entry.item->input;
    Template& itemTemplate = templateFor(input);
    const QString baseName = baseNameFor(input.FullName);
    checkBaseName(baseName);
    entry.set.emplace(m_folder, baseName);
    const SignatureFilePaths& paths = entry.set->paths();
    // A name such as "sales template" would otherwise write over the template.
    checkNotTemplate(itemTemplate.path, {paths.html, paths.temporaryHtml, paths.text, paths.rtf});
    const QString foldedBase = baseName.toCaseFolded();
    if (const BatchItem* earlier = claims.clashWith(foldedBase))
        throw ReportableError(
            //: %1 the base name, %2 the full name it is made from, %3 where the
            //: earlier one came from: row 5, a directory entry's DN
            SignatureBatchTexts::tr("the files for \"%1\" (from \"%2\") would "
                                    "clash with those of %3 (letter case aside)")
                .arg(baseName, input.FullName, earlier->source));
    claims.claimedBy.insert(foldedBase, entry.item);

    entry.buffer.emplace(itemTemplate.text);
    FillTemplate(*entry.buffer, input.FullName, input.Position, input.Email, input.InternalNumber,
                 input.Mobile, input.ExtraMobile, input.ExtraMobileOn);
    entry.set->writeHtml(*entry.buffer, itemTemplate.pictures);
    for (const MissingPicture& picture : entry.set->missingPictures()) {
        if (!claims.missingPictures.contains(picture.path)) {
            claims.missingPictures.insert(picture.path);
            entry.outcome.missingPictures.append(picture);
        }
    }
    entry.rtfJob = jobs.size();
    jobs.append(entry.set->rtfJob());
}

// The HTML of the items [from, to), each item that fails at it told done.
std::unique_ptr<SignatureBatch::Part> SignatureBatch::writeHtmlOfPart(const QList<BatchItem>& items,
                                                                      qsizetype from, qsizetype to,
                                                                      Claims& claims,
                                                                      Progress& progress)
{
    auto part = std::make_unique<Part>();
    part->entries.resize(size_t(to - from));
    for (qsizetype i = from; i < to; ++i) {
        Interruption::throwIfRequested();
        Entry& entry = part->entries[size_t(i - from)];
        entry.item = &items[i];
        try {
            writeHtmlOf(entry, claims, part->jobs);
        } catch (const ReportableError& error) {
            entry.fail(error.text());
            entry.buffer.reset();
            progress.itemDone();
        }
    }
    return part;
}

void SignatureBatch::writeTextOfPart(Part& part, Progress& progress)
{
    for (Entry& entry : part.entries) {
        if (!entry.buffer)
            continue;
        Interruption::throwIfRequested();
        try {
            entry.set->writeText(*entry.buffer, m_plainText);
        } catch (const Interrupted&) {
            throw;
        } catch (const ReportableError& error) {
            entry.fail(error.text());
        }
        entry.buffer.reset();  // the part's buffers need not stay in memory
        progress.itemDone();
    }
}

// Tells a failure of the whole conversion once; true when no RTF was made for anyone.
bool SignatureBatch::tellConverterFailure(const std::exception_ptr& rtfError,
                                          BatchObserver& observer) const
{
    if (!rtfError)
        return false;
    try {
        std::rethrow_exception(rtfError);
    } catch (const Interrupted&) {
        throw;
    } catch (const WordProcessorUnavailable& error) {
        //: %1 the window's fixed notice that the word processor cannot be started, %2
        //: why, %3 the folder
        observer.batchProblem(
            SignatureBatchTexts::tr("%1 (%2). The temporary copies (*_tmp.htm) are left "
                                    "in \"%3\".")
                .arg(FixedNotices::converterNotStarted(), error.text(),
                     QDir::toNativeSeparators(m_folder)));
    } catch (const ReportableError& error) {
        observer.batchProblem(error.text());
    }
    return true;
}

// Each person's files go into place together: the HTML and the plain text once both are
// written, with the RTF when one was made (else with the temporary copy, for the user to
// look at). A person whose HTML or plain text failed keeps the earlier files.
void SignatureBatch::place(Entry& entry, const QList<RtfOutcome>& rtfOutcomes,
                           bool converterMissing)
{
    if (entry.rtfJob >= 0 && !converterMissing) {
        try {
            entry.set->acceptRtf(rtfOutcomes.value(
                entry.rtfJob,
                RtfOutcome::failure(SignatureBatchTexts::tr("No RTF file was made."))));
        } catch (const ReportableError& error) {
            if (!entry.failed)
                entry.fail(error.text());
        }
    } else if (entry.rtfJob >= 0) {
        entry.set->keepTemporaryCopy();
        entry.failed = true;  // told once for all, through batchProblem
    }
    if (entry.set && entry.set->filesWritten()) {
        try {
            entry.set->putInPlace();
        } catch (const ReportableError& error) {
            if (!entry.failed)
                entry.fail(error.text());
        }
    }
    if (entry.set)
        entry.outcome.files = entry.set->files();
    entry.set.reset();  // its private folder goes with what it holds
    entry.outcome.written = !entry.failed;
}

// A stop leaves every person not yet told with the earlier files.
void SignatureBatch::placePart(Part& part, bool converterMissing, BatchObserver& observer,
                               BatchResult& result)
{
    for (Entry& entry : part.entries) {
        Interruption::throwIfRequested();
        place(entry, part.rtfOutcomes, converterMissing);
        entry.failed ? ++result.failed : ++result.written;
        observer.itemDone(*entry.item, entry.outcome);
    }
}

BatchResult SignatureBatch::run(const QList<BatchItem>& items, BatchObserver& observer)
{
    // Every set is written as the folder's owner would write it; the threads started
    // below work with the same rights.
    const OwnerAccess access(m_folder);
    const SignatureFolderLock lock(m_folder);
    SignatureSet::removeLeftovers(lock, m_folder);
    Progress progress{observer, int(items.size())};
    Claims claims;
    BatchResult result;

    // The items go in parts, as a pipeline: while the word processor converts one part, this
    // thread places the part before and writes the HTML and plain text of the part after.
    // Parts of equal size, as a small last one would leave an office idle.
    const qsizetype parts =
        std::max<qsizetype>(1, (items.size() + m_itemsPerPart - 1) / m_itemsPerPart);
    const auto partStart = [&](qsizetype part) { return items.size() * part / parts; };
    std::unique_ptr<Part> converting;  // its RTF being made, or made and not placed
    std::unique_ptr<Part> current = writeHtmlOfPart(items, 0, partStart(1), claims, progress);
    // The RTF of the part being converted, made while this thread goes on. It writes into
    // the sets' private folders: declared after the parts, it is waited for before they go,
    // taking away what they had not put in place. On a stop the converter ends early.
    std::unique_ptr<BackgroundRtf> rtf;
    bool converterMissing = false;
    const auto finishRtf = [&] {
        if (!rtf)
            return;
        try {
            converting->rtfOutcomes = rtf->outcomes();
        } catch (const Interrupted&) {
            throw;
        } catch (...) {
            converterMissing = tellConverterFailure(std::current_exception(), observer);
        }
        rtf.reset();
    };

    for (qsizetype part = 0; part < parts; ++part) {
        finishRtf();
        // Once the word processor failed, no later part asks it again: told once for all.
        if (!current->jobs.isEmpty() && !converterMissing)
            rtf = std::make_unique<BackgroundRtf>(m_rtf, current->jobs);
        if (converting)
            placePart(*converting, converterMissing, observer, result);
        converting = std::move(current);
        writeTextOfPart(*converting, progress);
        if (part + 1 < parts)
            current =
                writeHtmlOfPart(items, partStart(part + 1), partStart(part + 2), claims, progress);
    }

    if (rtf && !rtf->isFinished())
        observer.convertingToRtf(int(converting->jobs.size()));
    finishRtf();
    placePart(*converting, converterMissing, observer, result);
    return result;
}
