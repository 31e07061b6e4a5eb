#pragma once

#include <QString>

/**
 * The LibreOffice profile folder for the batch's office number `index` (from 0), under
 * the user's cache folder beside the window's profile: one office runs per profile, and
 * the batch runs offices side by side. The profile is prepared so that LibreOffice skips
 * its start-up graphics self-test.
 *
 * LibreOffice 7.2 and later run that test (3 to 4 seconds of one core) at every start
 * when the profile does not record the version that last used it, and conversions run
 * headless never record it. A batch starts an office per two hundred files, so the test
 * would cost more than the conversions. Setting the recorded version (Setup/Product/
 * ooSetupLastVersion) beyond any release turns the test off for good; the setting
 * matters for nothing else in a profile that only converts files.
 * Failing to prepare the profile only costs time: LibreOffice then makes it as usual.
 */
QString PrepareBatchProfile(int index);
