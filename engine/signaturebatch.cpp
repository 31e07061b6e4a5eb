#include "signaturebatch.h"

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
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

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

// Every name a set uses, the temporary copy included: "A_tmp" as a name would otherwise
// overwrite, and then delete, the temporary copy of "A". Case is folded so that the sets
// stay apart on a file system that ignores it, too.
QStringList claimedNames(const SignatureFilePaths& paths)
{
    QStringList names;
    for (const QString& path : {paths.html, paths.temporaryHtml, paths.text, paths.rtf})
        names.append(QFileInfo(path).fileName().toCaseFolded());
    return names;
}

}  // namespace

// An item on its way through the batch.
struct SignatureBatch::Entry
{
    const BatchItem* item = nullptr;
    std::optional<SignatureSet> set;
    std::optional<TextBuffer> buffer;  // the filled HTML until its plain text is written
    BatchItemOutcome outcome;
    bool failed = false;
    qsizetype rtfJob = -1;  // its place in the converter's job list

    void fail(const QString& text)
    {
        failed = true;
        outcome.error = text;
    }
};

// What the items written so far have taken: their files' names (by whom), and the
// pictures already told missing.
struct SignatureBatch::Claims
{
    QHash<QString, QString> claimedBy;
    QSet<QString> missingPictures;
};

SignatureBatch::Template::Template(const QString& path)
    : path(path)
    , pictures(QFileInfo(path).absolutePath())
{
    const OwnerAccess access(path);
    text.Load(path);
}

SignatureBatch::SignatureBatch(const QString& templateName, const QString& folder,
                               PlainTextConverter& plainText, RtfConverter& rtf)
    : m_templateName(QFileInfo(templateName).absoluteFilePath())
    , m_plainText(plainText)
    , m_rtf(rtf)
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
    const QStringList names = claimedNames(paths);
    for (const QString& name : names) {
        if (claims.claimedBy.contains(name))
            throw ReportableError(
                //: %1 the base name, %2 the full name it is made from, %3 where the
                //: earlier one came from: row 5, a directory entry's DN
                SignatureBatchTexts::tr("the files for \"%1\" (from \"%2\") would "
                                        "clash with those of %3 (letter case aside)")
                    .arg(baseName, input.FullName, claims.claimedBy.value(name)));
    }
    for (const QString& name : names)
        claims.claimedBy.insert(name, entry.item->source);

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

// Waits for the RTF thread with the event loop running, which keeps the browser engine's
// side answered and lets a stop wake the wait.
void SignatureBatch::waitForRtf(QThread& rtfThread)
{
    QEventLoop loop;
    QObject::connect(&rtfThread, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&InterruptionNotifier::instance(), &InterruptionNotifier::stopRequested, &loop,
                     &QEventLoop::quit);
    if (!rtfThread.isFinished() && !Interruption::requestedSignal())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    Interruption::throwIfRequested();
    rtfThread.wait();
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

BatchResult SignatureBatch::run(const QList<BatchItem>& items, BatchObserver& observer)
{
    // Every set is written as the folder's owner would write it; the threads started
    // below work with the same rights.
    const OwnerAccess access(m_folder);
    const SignatureFolderLock lock(m_folder);
    SignatureSet::removeLeftovers(lock, m_folder);
    const int total = int(items.size());
    int done = 0;
    std::vector<Entry> entries(size_t(items.size()));

    // The HTML of every set first: it is quick, and the word processor needs the copies.
    Claims claims;
    QList<RtfJob> jobs;
    for (qsizetype i = 0; i < items.size(); ++i) {
        Interruption::throwIfRequested();
        Entry& entry = entries[size_t(i)];
        entry.item = &items[i];
        try {
            writeHtmlOf(entry, claims, jobs);
        } catch (const ReportableError& error) {
            entry.fail(error.text());
            entry.buffer.reset();
            observer.progress(++done, total);
        }
    }

    // Every RTF in one call, made in a thread of its own while this one makes the plain
    // text: the word processor and the browser engine work side by side.
    QList<RtfOutcome> rtfOutcomes;
    std::exception_ptr rtfError;
    const std::unique_ptr<QThread> rtfThread(QThread::create([&] {
        try {
            rtfOutcomes = m_rtf.convertToRtf(jobs);
        } catch (...) {
            rtfError = std::current_exception();
        }
    }));
    rtfThread->start();
    // The thread uses the locals above, and writes into the sets' private folders: whatever
    // leaves this function waits for it first, and only then do the sets go, taking away
    // what they had not put in place. On a stop the converter ends its work early.
    const auto waitForRtfAlways = qScopeGuard([&rtfThread] { rtfThread->wait(); });

    for (Entry& entry : entries) {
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
        entry.buffer.reset();  // a thousand rows need not stay in memory
        observer.progress(++done, total);
    }

    if (!jobs.isEmpty() && !rtfThread->isFinished())
        observer.convertingToRtf(int(jobs.size()));
    waitForRtf(*rtfThread);
    const bool converterMissing = tellConverterFailure(rtfError, observer);

    // A stop leaves every person not yet done with the earlier files.
    BatchResult result;
    for (Entry& entry : entries) {
        Interruption::throwIfRequested();
        place(entry, rtfOutcomes, converterMissing);
        entry.failed ? ++result.failed : ++result.written;
        observer.itemDone(*entry.item, entry.outcome);
    }
    return result;
}
