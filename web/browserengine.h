#pragma once

/**
 * Prepares the process for Qt WebEngine. Call it in main() before the QApplication (or
 * QGuiApplication) is constructed, in every program that renders HTML: it sets
 * Qt::AA_ShareOpenGLContexts, turns Chromium's sandbox off when running as the superuser
 * (Chromium refuses to start as root with it on), starts Chromium's helper processes in a
 * session of their own (setsid), so that the terminal's signals reach the program alone,
 * and quiets Chromium's console logging and Qt's report of the graphics setup. Variables
 * the user set already are extended, never dropped; QT_LOGGING_RULES still takes precedence.
 */
void prepareBrowserEngine();
