/*
 * Runs one conversion on a worker thread, which leaves either outcomes or an exception in members
 * the caller reads only after waiting for the thread.
 */
#include "backgroundrtf.h"

#include "interruption.h"
#include "steptime.h"

#include <QEventLoop>
#include <QThread>

BackgroundRtf::BackgroundRtf(RtfConverter& converter, QList<RtfJob> jobs)
    : m_jobs(std::move(jobs))
{
    m_thread.reset(QThread::create([this, &converter] {
        const StepTime step("rtf, on its own thread");
        try {
            m_outcomes = converter.convertToRtf(m_jobs);
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is kept for
            // outcomes() to rethrow.
            m_error = std::current_exception();
        }
    }));
    m_thread->start();
}

BackgroundRtf::~BackgroundRtf()
{
    m_thread->wait();
}

bool BackgroundRtf::isFinished() const
{
    return m_thread->isFinished();
}

QList<RtfOutcome> BackgroundRtf::outcomes()
{
    // The event loop keeps the browser engine's side answered and lets a stop wake the wait.
    QEventLoop loop;
    QObject::connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&InterruptionNotifier::instance(), &InterruptionNotifier::stopRequested, &loop,
                     &QEventLoop::quit);
    // Checked after connecting: a finish or stop that came earlier sends no further signal, and
    // the loop would wait for it in vain.
    if (!m_thread->isFinished() && !Interruption::requestedSignal())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // On a stop this throws with the thread possibly still running; the destructor then waits for
    // it.
    Interruption::throwIfRequested();
    m_thread->wait();
    if (m_error)
        std::rethrow_exception(m_error);
    return m_outcomes;
}
