/*
 * Turns exceptions that leave an event handler into modal error boxes, and shows plain notices the
 * same way without an icon. Text for an error first gets its closing full stop, then goes to a
 * recorder if one is set, otherwise to a box. Errors and notices have separate recorders, each
 * empty until set.
 */
#include "errorreport.h"

#include "reportableerror.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

MessageRecorder& errorRecorder()
{
    static MessageRecorder recorder;
    return recorder;
}

MessageRecorder& noticeRecorder()
{
    static MessageRecorder recorder;
    return recorder;
}

QString currentApplicationTitle()
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

void showBox(QMessageBox::Icon icon, const QString& text, QWidget* parent)
{
    QMessageBox box(icon, currentApplicationTitle(), text, QMessageBox::Ok, parent);
    // Blocks until the user closes the box, so the caller resumes only afterwards.
    box.exec();
}

}  // namespace

QString applicationTitle(const QString& executablePath)
{
    QString name = QFileInfo(executablePath).fileName();
    // Cuts at the first dot, not the last: "SIGNER.v2.exe" becomes "SIGNER" and then "Signer". A
    // name that starts with a dot gives an empty title.
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString errorReportText(const QString& errorText)
{
    // Sentences that end in a letter or digit get their full stop; text that already
    // ends in punctuation at or below "." (or is empty) is left alone.
    if (!errorText.isEmpty() && errorText.back().unicode() > u'.')
        return errorText + u'.';
    return errorText;
}

void showErrorReport(const QString& errorText, QWidget* parent)
{
    const QString text = errorReportText(errorText);
    if (errorRecorder()) {
        errorRecorder()(text);
        return;
    }
    showBox(QMessageBox::Critical, text, parent);
}

void runReportingErrors(const std::function<void()>& handler, QWidget* parent)
{
    // Exceptions not derived from std::exception still pass to the caller. The ReportableError
    // branch stands first so that its fixedText() is used rather than what().
    try {
        handler();
    } catch (const ReportableError& error) {
        showErrorReport(error.fixedText(), parent);
    } catch (const std::exception& error) {
        showErrorReport(QString::fromUtf8(error.what()), parent);
    }
}

void showNoticeBox(const QString& text, QWidget* parent)
{
    if (noticeRecorder()) {
        noticeRecorder()(text);
        return;
    }
    showBox(QMessageBox::NoIcon, text, parent);
}

void recordErrorReportsForTests(MessageRecorder recorder)
{
    errorRecorder() = std::move(recorder);
}

void recordNoticesForTests(MessageRecorder recorder)
{
    noticeRecorder() = std::move(recorder);
}
