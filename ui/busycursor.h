#pragma once

#include "waitlistener.h"

/**
 * The window's side of the waits a run cannot avoid (another program holding the signature
 * folder, LibreOffice's profile): the busy cursor shows from a wait's start to its end,
 * over every window of the program. Waits may be told from any thread.
 */
class BusyCursor : public WaitListener
{
public:
    void waitStarted(const QString& text) override;
    void waitEnded() override;
};
