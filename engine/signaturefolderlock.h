#pragma once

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
public:
    /**
     * Waits until the folder is free and takes it. A folder where no lock file can be made
     * (missing, read-only) is not locked: writing the set there fails on its own. Throws
     * ReportableError when another run holds the folder for longer than ten minutes.
     */
    explicit SignatureFolderLock(const QString& folder);
    ~SignatureFolderLock();

    SignatureFolderLock(const SignatureFolderLock&) = delete;
    SignatureFolderLock& operator=(const SignatureFolderLock&) = delete;

    /** The lock file of a folder. */
    static QString lockPath(const QString& folder);

private:
    std::unique_ptr<QLockFile> m_lock;
};
