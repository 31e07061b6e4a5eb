#include "slicedrtfconverter.h"

#include "reportableerror.h"

#include <QScopeGuard>
#include <QThread>

#include <atomic>
#include <exception>
#include <mutex>

namespace {

// An office pays for its start: the jobs are spread over every converter only when each
// then gets at least this many files. A shorter list is cut at MaxJobsPerRun only, which
// with the batch's one or two offices leaves it a single run.
constexpr qsizetype MinJobsPerRun = 50;

QList<QList<RtfJob>> slicesOf(const QList<RtfJob>& jobs, qsizetype converters)
{
    qsizetype count = (jobs.size() + SlicedRtfConverter::MaxJobsPerRun - 1)
                      / SlicedRtfConverter::MaxJobsPerRun;
    if (jobs.size() >= converters * MinJobsPerRun) {
        // Equal shares for the converters, so that none is left with a lone last run.
        count = std::max(count, converters);
        count = (count + converters - 1) / converters * converters;
    }
    count = std::clamp<qsizetype>(count, 1, std::max<qsizetype>(1, jobs.size()));

    QList<QList<RtfJob>> slices;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype from = jobs.size() * i / count;
        const qsizetype to = jobs.size() * (i + 1) / count;
        slices.append(jobs.mid(from, to - from));
    }
    return slices;
}

} // namespace

SlicedRtfConverter::SlicedRtfConverter(std::vector<std::unique_ptr<RtfConverter>> converters)
    : m_converters(std::move(converters))
{
    Q_ASSERT(!m_converters.empty());
}

void SlicedRtfConverter::ConvertToRtf(const QList<RtfJob>& jobs)
{
    if (jobs.isEmpty())
        return;
    const QList<QList<RtfJob>> slices = slicesOf(jobs, qsizetype(m_converters.size()));

    std::atomic<qsizetype> next{0};
    std::atomic<bool> unavailable{false};
    std::mutex mutex;
    std::exception_ptr unavailableError;
    QStringList problems;

    const auto work = [&](RtfConverter& converter) {
        for (qsizetype slice = next++; slice < slices.size() && !unavailable; slice = next++) {
            try {
                converter.ConvertToRtf(slices[slice]);
            } catch (const WordProcessorUnavailable&) {
                const std::lock_guard<std::mutex> lock(mutex);
                if (!unavailable.exchange(true))
                    unavailableError = std::current_exception();
            } catch (const ReportableError& error) {
                const std::lock_guard<std::mutex> lock(mutex);
                problems.append(error.text());
            } catch (const std::exception& error) {
                const std::lock_guard<std::mutex> lock(mutex);
                problems.append(QString::fromUtf8(error.what()));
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

    if (unavailableError)
        std::rethrow_exception(unavailableError);
    if (!problems.isEmpty())
        throw ReportableError(problems.join(u'\n'));
}
