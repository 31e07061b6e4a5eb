#pragma once

#include <QString>

/**
 * A Thunderbird profile held against Thunderbird for as long as this object lives, by the
 * lock Thunderbird itself takes when it starts on the profile (an fcntl() write lock on
 * its ".parentlock"; where the file system has no such locks, the "lock" link naming the
 * running program). A profile Thunderbird is running with cannot be taken: its settings
 * are written back when it closes, so a change made meanwhile would be lost.
 */
class ProfileLock
{
public:
    explicit ProfileLock(const QString& profileFolder);
    ~ProfileLock();
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;

    /** True when a running Thunderbird holds the profile. */
    bool heldByThunderbird() const { return m_heldByThunderbird; }

private:
    int m_descriptor = -1;
    bool m_heldByThunderbird = false;
};
