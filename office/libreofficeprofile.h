#pragma once

#include <QDeadlineTimer>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

/**
 * Makes the LibreOffice profile folder when missing and records in it that LibreOffice
 * has run before, so that it skips its start-up graphics self-test.
 *
 * LibreOffice 7.2 and later run that test (3 to 4 seconds of one core) at every start
 * when the profile does not record the version that last used it, and headless
 * conversions never record it. Setting the recorded version (Setup/Product/
 * ooSetupLastVersion) beyond any release turns the test off for good; nothing else in a
 * profile that only converts files depends on it. Returns false when the folder cannot be
 * made; failing to record the version only costs time and is not reported.
 */
bool prepareLibreOfficeProfile(const QString& profileFolder);

/**
 * Has the office keep the file of the desktop's settings (dconf, which LibreOffice reads
 * them through) in its private folder: dconf puts it in the runtime folder, or in
 * ~/.cache without one, and an office run as root would make it root's in a user's home.
 * Changes the office's environment only when that could happen.
 */
void keepDesktopSettingsCacheIn(QProcessEnvironment& environment, const QString& privateFolder);

/** A profile folder that one office of this program may use while this is held. */
struct HeldLibreOfficeProfile
{
    QString folder;
    std::unique_ptr<QLockFile> lock;
    /** Why no profile could be taken; then folder is empty and no lock is held. */
    QString problem;
};

/**
 * Takes the first of the profile folders that no other office uses: its lock file
 * (<folder>.lock) is held until the result goes. A lock is never taken over while its
 * owner lives; a dead owner's is taken over at once.
 *
 * A lock that cannot be judged (empty, unreadable, a link to nowhere, made on another
 * computer, one this user may not change) is named with what to do: with a single
 * folder that is the problem at once, with several the folder is passed over and
 * notice() is told. When every folder is in use, notice() is told at once what is waited
 * for and how long at most, and the first to come free is taken; at the deadline the
 * problem says so (a deadline already passed: no wait and no word of one). Throws
 * Interrupted on a stop request while waiting.
 */
HeldLibreOfficeProfile takeLibreOfficeProfile(const QStringList& folders, QDeadlineTimer deadline,
                                              const std::function<void(const QString&)>& notice);
