#pragma once

#include <QString>

/**
 * Hears of the waits a run cannot avoid, such as another program holding the signature
 * folder: the command line says what it waits for, the window shows its busy cursor. The
 * program's front end sets one listener (Waits::setListener); without one, waits are silent.
 * Calls come from the thread that waits.
 */
class WaitListener
{
public:
    virtual ~WaitListener() = default;

    /**
     * A wait begins; text says in whole sentences what the run waits for and for how long
     * at most. Told once per wait, before the run sleeps.
     */
    virtual void waitStarted(const QString& text) = 0;
    /** The wait told of last is over, whichever way it ended. */
    virtual void waitEnded() = 0;
};

namespace Waits {

/** Makes the listener hear of every wait from now on; nullptr for none. */
void setListener(WaitListener* listener);

/** The listener set, or nullptr. */
WaitListener* listener();

}  // namespace Waits

/** Sets a listener for as long as it lives, and the previous one back afterwards. */
class ScopedWaitListener
{
public:
    explicit ScopedWaitListener(WaitListener& listener);
    ~ScopedWaitListener();

    ScopedWaitListener(const ScopedWaitListener&) = delete;
    ScopedWaitListener& operator=(const ScopedWaitListener&) = delete;

private:
    WaitListener* m_previous;
};

/**
 * One wait told to the listener: waitStarted() on start(), waitEnded() when it goes out of
 * scope, so that every way out of a wait (done, an error, an interruption) ends it.
 */
class AnnouncedWait
{
public:
    AnnouncedWait() = default;
    ~AnnouncedWait();

    AnnouncedWait(const AnnouncedWait&) = delete;
    AnnouncedWait& operator=(const AnnouncedWait&) = delete;

    /** Tells the listener the wait has begun; later calls do nothing. */
    void start(const QString& text);
    bool started() const { return m_started; }

private:
    bool m_started = false;
};
