#pragma once

#include "signatureservices.h"

/**
 * Shows a folder in the desktop's file manager as an absolute file:/// URL (a relative
 * path is taken from the current directory) and returns at once, without waiting for it. Whether a
 * file manager appears is not checked: on a machine without one nothing shows, and without
 * a display (the offscreen platform) nothing is tried. Needs a QGuiApplication (or
 * QApplication).
 */
class DesktopFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString& folder) override;
};
