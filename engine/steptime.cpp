#include "steptime.h"

Q_LOGGING_CATEGORY(kvarelinSteps, "kvarelin.steps", QtWarningMsg)

StepTime::StepTime(const char* step)
    : m_step(step)
{
    if (kvarelinSteps().isDebugEnabled())
        m_timer.start();
}

StepTime::~StepTime()
{
    end();
}

void StepTime::end()
{
    if (!m_timer.isValid())
        return;
    qCDebug(kvarelinSteps).noquote().nospace()
        << m_step << ' ' << QString::number(double(m_timer.nsecsElapsed()) / 1e6, 'f', 1) << " ms";
    m_timer.invalidate();
}
