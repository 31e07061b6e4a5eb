#pragma once

#include <QString>
#include <functional>

class QWidget;

/**
 * The application's title: the executable's file name without its folder, cut at its
 * first full stop, every letter after the first in lower case. It captions every box.
 */
QString applicationTitle(const QString& executablePath);

/** The error's text as the report shows it: a full stop is added after a letter or digit. */
QString errorReportText(const QString& errorText);

/**
 * The default error report: a modal box with the error icon, the application's title as
 * caption, the text (see errorReportText) and one OK button.
 */
void showErrorReport(const QString& errorText, QWidget* parent = nullptr);

/**
 * Runs an event handler; an error that leaves it goes to the default error report and
 * the program carries on.
 */
void runReportingErrors(const std::function<void()>& handler, QWidget* parent = nullptr);

/** A modal box with the text, no icon, the application's title and one OK button. */
void showNoticeBox(const QString& text, QWidget* parent = nullptr);

/**
 * Tests put a recorder in place of the modal boxes: it receives the report's final text
 * (error reports) or the notice's text. An empty function restores the boxes.
 */
using MessageRecorder = std::function<void(const QString& text)>;
void recordErrorReportsForTests(MessageRecorder recorder);
void recordNoticesForTests(MessageRecorder recorder);
