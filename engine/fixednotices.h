#pragma once

#include <QString>

/**
 * The notices the program has always shown in these exact words, in every language it
 * runs in: the window shows them as they stand, and the command line prints them before
 * the cause it has room for. They are kept here, together, and never translated.
 */
namespace FixedNotices {

/** The preview's temporary copy could not be written. */
QString temporaryFileNotWritten();
/** The signature's .htm or .txt could not be written into the folder. */
QString filesNotSaved(const QString& folder);
/** The word processor that makes the RTF could not be started. */
QString converterNotStarted();
/** A template could not be opened; the reason is the system's own. */
QString fileNotOpened(const QString& shownPath, const QString& reason);

}  // namespace FixedNotices
