#include "libreofficepool.h"

#include "libreofficeconverter.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

namespace {

// An office pays for its start: the jobs are spread over every converter only when each
// then gets at least this many files. A shorter list is cut at the per-run limit only.
constexpr qsizetype MinFilesPerRun = 50;

// The job list cut into consecutive slices: [from, to) each.
QList<std::pair<qsizetype, qsizetype>> slicesOf(qsizetype jobs, qsizetype converters)
{
    const qsizetype perRun = LibreOfficeConverter::MaxFilesPerRun;
    qsizetype count = (jobs + perRun - 1) / perRun;
    if (jobs >= converters * MinFilesPerRun) {
        // Equal shares for the converters, so that none is left with a lone last run.
        count = std::max(count, converters);
        count = (count + converters - 1) / converters * converters;
    }
    count = std::clamp<qsizetype>(count, 1, std::max<qsizetype>(1, jobs));

    QList<std::pair<qsizetype, qsizetype>> slices;
    for (qsizetype i = 0; i < count; ++i)
        slices.append({jobs * i / count, jobs * (i + 1) / count});
    return slices;
}

}  // namespace

std::unique_ptr<LibreOfficePool> LibreOfficePool::forBatch(int most)
{
    // Each office needs its own profile and a hundred megabytes or more, and the browser
    // engine that makes the plain text meanwhile needs a core too.
    const int count = qBound(1, QThread::idealThreadCount(), std::max(1, most));
    std::vector<std::unique_ptr<RtfConverter>> converters;
    for (int i = 0; i < count; ++i) {
        LibreOfficeSettings settings;
        settings.profileFolder =
            LibreOfficeConverter::defaultProfileFolder() + QStringLiteral("-batch-%1").arg(i + 1);
        converters.push_back(std::make_unique<LibreOfficeConverter>(settings));
    }
    return std::make_unique<LibreOfficePool>(std::move(converters));
}

LibreOfficePool::LibreOfficePool(std::vector<std::unique_ptr<RtfConverter>> converters)
    : m_converters(std::move(converters))
{
    Q_ASSERT(!m_converters.empty());
}

QList<RtfOutcome> LibreOfficePool::convertToRtf(const QList<RtfJob>& jobs)
{
    QList<RtfOutcome> outcomes(jobs.size());
    if (jobs.isEmpty())
        return outcomes;
    const auto slices = slicesOf(jobs.size(), qsizetype(m_converters.size()));

    std::atomic<qsizetype> next{0};
    std::atomic<bool> unavailable{false};
    std::mutex mutex;
    std::exception_ptr stopError;

    const auto work = [&](RtfConverter& converter) {
        for (qsizetype slice = next++; slice < slices.size() && !unavailable; slice = next++) {
            const auto [from, to] = slices[slice];
            try {
                const QList<RtfOutcome> answered =
                    converter.convertToRtf(jobs.mid(from, to - from));
                // Each slice owns its own range of the outcomes: no lock is needed.
                for (qsizetype i = 0; i < answered.size() && from + i < to; ++i)
                    outcomes[from + i] = answered[i];
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!unavailable.exchange(true))
                    stopError = std::current_exception();
            }
        }
    };

    // The first converter works in this thread, the others each in a thread of their own.
    const qsizetype helpers = std::min(qsizetype(m_converters.size()), slices.size()) - 1;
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
            outcome = RtfOutcome::failure(QStringLiteral("No RTF file was made."));
    }
    return outcomes;
}
