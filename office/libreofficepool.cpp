#include "libreofficepool.h"

#include "libreofficeconverter.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace {

// The texts of this file, translated in the context "LibreOfficePool".
class LibreOfficePoolTexts
{
    Q_DECLARE_TR_FUNCTIONS(LibreOfficePool)
};

// A second office pays for its start (a second of a core, a hundred megabytes and more)
// only when each office then gets at least this many files.
constexpr qsizetype MinFilesPerOffice = 50;
// A resident office takes its files in slices this small, so that an office that falls
// behind (it was replaced after a crash, say) leaves the rest to the other.
constexpr qsizetype FilesPerResidentSlice = 25;

// The job list cut into consecutive slices of at most perSlice jobs: [from, to) each,
// their count a multiple of the busy converters where that makes equal shares.
QList<std::pair<qsizetype, qsizetype>> slicesOf(qsizetype jobs, qsizetype converters,
                                                qsizetype perSlice)
{
    qsizetype count = (jobs + perSlice - 1) / perSlice;
    count = std::max(count, converters);
    count = (count + converters - 1) / converters * converters;
    count = std::clamp<qsizetype>(count, 1, std::max<qsizetype>(1, jobs));

    QList<std::pair<qsizetype, qsizetype>> slices;
    for (qsizetype i = 0; i < count; ++i)
        slices.append({jobs * i / count, jobs * (i + 1) / count});
    return slices;
}

}  // namespace

std::unique_ptr<LibreOfficePool>
LibreOfficePool::forBatch(int most, const std::function<void(const QString&)>& notice)
{
    // Each office needs its own profile and a hundred megabytes or more, and the browser
    // engine that makes the plain text meanwhile needs a core too.
    const int count = qBound(1, QThread::idealThreadCount(), std::max(1, most));
    std::vector<std::unique_ptr<LibreOfficeConverter>> converters;
    LibreOfficeSettings settings;
    settings.notice = notice;
    for (int i = 0; i < count; ++i)
        converters.push_back(std::make_unique<LibreOfficeConverter>(settings));
    return std::make_unique<LibreOfficePool>(std::move(converters));
}

LibreOfficePool::LibreOfficePool(std::vector<std::unique_ptr<LibreOfficeConverter>> converters)
    : m_converters(std::move(converters))
{
    Q_ASSERT(!m_converters.empty());
}

LibreOfficePool::~LibreOfficePool() = default;

qsizetype LibreOfficePool::convertersFor(qsizetype jobs) const
{
    const qsizetype converters = qsizetype(m_converters.size());
    return jobs >= converters * MinFilesPerOffice ? converters : 1;
}

void LibreOfficePool::startInBackground(qsizetype jobs)
{
    for (qsizetype i = 0; i < convertersFor(jobs); ++i)
        m_converters[size_t(i)]->startInBackground();
}

QList<RtfOutcome> LibreOfficePool::convertToRtf(const QList<RtfJob>& jobs)
{
    QList<RtfOutcome> outcomes(jobs.size());
    if (jobs.isEmpty())
        return outcomes;
    const qsizetype busy = convertersFor(jobs.size());
    // An office started per call pays for each start: as few calls as its limit allows.
    const qsizetype perSlice = m_converters.front()->keepsOfficeRunning()
                                   ? FilesPerResidentSlice
                                   : LibreOfficeConverter::MaxFilesPerRun;
    const auto slices = slicesOf(jobs.size(), busy, perSlice);

    std::atomic<qsizetype> next{0};
    std::atomic<bool> stopped{false};
    std::mutex mutex;
    std::exception_ptr stopError;

    const auto work = [&](LibreOfficeConverter& converter) {
        for (qsizetype slice = next++; slice < slices.size() && !stopped; slice = next++) {
            const auto [from, to] = slices[slice];
            try {
                const QList<RtfOutcome> answered =
                    converter.convertToRtf(jobs.mid(from, to - from));
                // Each slice owns its own range of the outcomes: no lock is needed.
                for (qsizetype i = 0; i < answered.size() && from + i < to; ++i)
                    outcomes[from + i] = answered[i];
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!stopped.exchange(true))
                    stopError = std::current_exception();
            }
        }
    };

    // The first converter works in this thread, the others each in a thread of their own.
    const qsizetype helpers = std::min(busy, slices.size()) - 1;
    std::vector<std::unique_ptr<QThread>> threads;
    {
        // The threads use the locals above: however this block is left, it waits for them.
        const auto waitForThreads = qScopeGuard([&threads] {
            for (const std::unique_ptr<QThread>& thread : threads)
                thread->wait();
        });
        for (qsizetype i = 1; i <= helpers; ++i) {
            threads.emplace_back(QThread::create(work, std::ref(*m_converters[size_t(i)])));
            threads.back()->start();
        }
        work(*m_converters.front());
    }

    if (stopError)
        std::rethrow_exception(stopError);
    for (RtfOutcome& outcome : outcomes) {
        if (!outcome.made && outcome.problem.isEmpty())
            outcome = RtfOutcome::failure(LibreOfficePoolTexts::tr("No RTF file was made."));
    }
    return outcomes;
}
