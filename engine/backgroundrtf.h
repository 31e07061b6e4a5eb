#pragma once

#include "signatureservices.h"

#include <QList>
#include <exception>
#include <memory>

class QThread;

/**
 * One call of the RTF converter, made on a thread of its own while the caller's thread
 * goes on (with the plain text, say): the word processor and the browser engine then work
 * side by side. The thread reaches files with the rights of the thread that made this
 * object. Whatever leaves the caller's scope, the destructor waits for the thread first;
 * on a stop request the converter ends its work early.
 */
class BackgroundRtf
{
public:
    BackgroundRtf(RtfConverter& converter, QList<RtfJob> jobs);
    ~BackgroundRtf();
    BackgroundRtf(const BackgroundRtf&) = delete;
    BackgroundRtf& operator=(const BackgroundRtf&) = delete;

    /** The converter has answered (or failed). */
    bool isFinished() const;
    /**
     * Waits for the converter with the event loop running, user input held back, and gives
     * its outcomes; throws what the converter threw, or Interrupted on a stop request.
     */
    QList<RtfOutcome> outcomes();

private:
    QList<RtfJob> m_jobs;
    QList<RtfOutcome> m_outcomes;
    std::exception_ptr m_error;
    std::unique_ptr<QThread> m_thread;
};
