#include "signaturebatch.h"

#include "eventwait.h"
#include "filltemplate.h"
#include "generatesignature.h"
#include "reportableerror.h"
#include "signaturefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <vector>
#include <sys/stat.h>

namespace {

// A set on its way: written as HTML, waiting for its plain text and RTF.
struct PendingSet
{
    int row = 0;
    SignatureFilePaths paths;
    TextBuffer buffer;
    bool textWritten = false;
    bool failed = false;
};

// Which file a path names. LibreOffice puts each RTF in place by renaming a new file over
// it, so a changed identity tells a fresh RTF from one an earlier run left.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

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

} // namespace

SignatureBatch::SignatureBatch(const QString& templateName, const QString& folder,
                               PlainTextConverter& plainText, RtfConverter& rtf)
    : m_templateName(QFileInfo(templateName).absoluteFilePath())
    , m_plainText(plainText)
    , m_rtf(rtf)
{
    m_template.Load(templateName);
    if (!QDir().mkpath(folder))
        throw ReportableError(QStringLiteral("Cannot create the folder \"%1\"")
                                  .arg(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    m_folder = QDir(folder).absolutePath() + u'/';
}

BatchResult SignatureBatch::Run(const QList<BatchItem>& items, BatchObserver& observer)
{
    BatchResult result;
    const int total = int(items.size());
    int done = 0;
    const auto fail = [&](int row, const QString& text) {
        observer.RowFailed(row, text);
        ++result.failed;
    };

    // The HTML of every set first: it is quick, and the word processor needs the copies.
    std::vector<PendingSet> pending;
    QHash<QString, int> claimedBy;
    for (const BatchItem& item : items) {
        const TSignatureInput& input = item.input;
        try {
            const QString baseName = BaseNameFor(input.FullName);
            CheckBaseName(baseName);
            PendingSet set{item.row, SignatureFilePaths(m_folder, baseName), m_template};
            // A name such as "sales template" would otherwise write over the template.
            CheckNotTemplate(m_templateName, {set.paths.html, set.paths.temporaryHtml,
                                              set.paths.text, set.paths.rtf});
            const QStringList names = claimedNames(set.paths);
            for (const QString& name : names) {
                if (claimedBy.contains(name))
                    throw ReportableError(
                        QStringLiteral("the files for \"%1\" (from \"%2\") would clash with "
                                       "those of row %3 (letter case aside)")
                            .arg(baseName, input.FullName,
                                 QString::number(claimedBy.value(name))));
            }
            for (const QString& name : names)
                claimedBy.insert(name, item.row);

            FillTemplate(set.buffer, input.FullName, input.Position, input.Email,
                         input.InternalNumber, input.Mobile, input.ExtraMobile, input.ExtraMobileOn);
            set.buffer.Save(set.paths.html);
            set.buffer.Save(set.paths.temporaryHtml);
            pending.push_back(std::move(set));
        } catch (const ReportableError& error) {
            fail(item.row, error.text());
            observer.Progress(++done, total);
        }
    }

    // Every RTF in one call, made in a thread of its own while this one makes the plain
    // text: the word processor (one office or two) and the browser engine work side by side.
    QList<RtfJob> jobs;
    QList<std::optional<FileIdentity>> before;
    for (const PendingSet& set : pending) {
        jobs.append(RtfJob{set.paths.temporaryHtml, set.paths.rtf});
        before.append(identityOf(set.paths.rtf));
    }
    std::exception_ptr rtfError;
    const std::unique_ptr<QThread> rtfThread(QThread::create([&] {
        try {
            m_rtf.ConvertToRtf(jobs);
        } catch (...) {
            rtfError = std::current_exception();
        }
    }));
    rtfThread->start();
    // The thread uses the locals above: whatever leaves this function waits for it first.
    const auto waitForRtf = qScopeGuard([&rtfThread] { rtfThread->wait(); });

    // The plain text, each through the one shared converter.
    for (PendingSet& set : pending) {
        try {
            set.buffer.SetText(m_plainText.HtmlToText(set.buffer.GetText()));
            set.buffer.Save(set.paths.text);
            set.textWritten = true;
        } catch (const ReportableError& error) {
            fail(set.row, error.text());
            set.failed = true;
        }
        set.buffer = TextBuffer();  // a thousand rows need not stay in memory
        observer.Progress(++done, total);
    }

    if (!jobs.isEmpty() && !rtfThread->isFinished())
        observer.ConvertingToRtf(int(jobs.size()));
    // Waiting with the event loop running keeps the browser engine's side answered.
    EventWait wait;
    QObject::connect(rtfThread.get(), &QThread::finished, &wait, [&wait] { wait.Wake(); });
    wait.Until([&] { return rtfThread->isFinished(); }, QDeadlineTimer(QDeadlineTimer::Forever));

    try {
        if (rtfError)
            std::rethrow_exception(rtfError);
    } catch (const WordProcessorUnavailable& error) {
        observer.BatchProblem(QStringLiteral("Не могу запустить MS Word (%1). The temporary copies "
                                             "(*_tmp.htm) are left in \"%2\".")
                                  .arg(QString::fromUtf8(error.what()),
                                       QDir::toNativeSeparators(m_folder)));
        for (const PendingSet& set : pending)
            result.failed += set.failed ? 0 : 1;
        return result;
    } catch (const ReportableError& error) {
        // Files that did convert are in place all the same; the rows below tell which.
        observer.BatchProblem(error.text());
    }

    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingSet& set = pending[i];
        result.signatureFiles.append(set.paths.html);
        if (set.textWritten)
            result.signatureFiles.append(set.paths.text);
        const std::optional<FileIdentity> after = identityOf(set.paths.rtf);
        if (after && after != before[qsizetype(i)]) {
            QFile::remove(set.paths.temporaryHtml);
            result.written += set.failed ? 0 : 1;
        } else if (!set.failed) {
            // As after a failed single run, the temporary copy stays for the user.
            fail(set.row, QStringLiteral("no RTF file was made for \"%1\"")
                              .arg(QDir::toNativeSeparators(set.paths.temporaryHtml)));
        }
    }
    return result;
}
