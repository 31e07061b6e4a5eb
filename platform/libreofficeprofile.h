#pragma once

#include <QString>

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
