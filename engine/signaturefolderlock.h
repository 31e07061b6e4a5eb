#pragma once

#include <QCoreApplication>
#include <QLockFile>
#include <QString>
#include <memory>

/**
 * Holds the signature folder for one program while it writes signature sets there, so
 * that two runs writing the same set at once (two windows, a window and a logon script,
 * a batch) take turns and each set ends whole, from one of them. The lock is a hidden file
 * in the folder, so it holds for every user and program that writes there; it is never
 * taken over while its owner lives, and a crashed owner's lock is taken over at once.
 */
class SignatureFolderLock
{
    Q_DECLARE_TR_FUNCTIONS(SignatureFolderLock)

public:
    /**
     * Waits until the folder is free and takes it. A folder where no lock file can be made
     * (missing, read-only) is not locked: writing the set there fails on its own. A wait is
     * told at once to the wait listener (waitlistener.h), naming who holds the folder and for
     * how long at most the run waits; every tenth of a second it looks for a stop asked for
     * and throws Interrupted.
     *
     * Throws ReportableError, naming the file and what to do, at once for a lock that no run
     * of Kvarelin leaves: a link or anything but a plain file, one that cannot be read, one
     * that stays empty or names no owner, one the user may not write (which could never be
     * taken over); and after ten minutes when the owner, on this machine or another, still
     * holds the folder.
     */
    explicit SignatureFolderLock(const QString& folder);
    ~SignatureFolderLock();

    SignatureFolderLock(const SignatureFolderLock&) = delete;
    SignatureFolderLock& operator=(const SignatureFolderLock&) = delete;

    /** Whether this program holds the folder: false where no lock file could be made. */
    bool isHeld() const { return m_lock != nullptr; }

    /** The lock file of a folder. */
    static QString lockPath(const QString& folder);

private:
    std::unique_ptr<QLockFile> m_lock;
};
