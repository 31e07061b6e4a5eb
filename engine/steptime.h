#pragma once

#include <QElapsedTimer>
#include <QLoggingCategory>

/**
 * How long the steps of a run take, for those who ask: with
 * QT_LOGGING_RULES="kvarelin.steps.debug=true" each step writes one line to standard
 * error, "kvarelin.steps: <step> <milliseconds> ms". Unasked, a step costs one check.
 */
Q_DECLARE_LOGGING_CATEGORY(kvarelinSteps)

/** Times the step from its construction to its end. */
class StepTime
{
public:
    explicit StepTime(const char* step);
    ~StepTime();
    StepTime(const StepTime&) = delete;
    StepTime& operator=(const StepTime&) = delete;

    /** Ends the step now, before the scope does. */
    void end();

private:
    const char* m_step;
    QElapsedTimer m_timer;  // invalid when nobody asks
};
