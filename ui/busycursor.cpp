#include "busycursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {

// The cursor belongs to the thread of the windows: a wait told from another thread (the
// RTF converter's) has it changed there, in the order the waits were told.
template <typename Change>
void onGuiThread(Change change)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    if (QThread::currentThread() == application->thread())
        change();
    else
        QMetaObject::invokeMethod(application, change, Qt::QueuedConnection);
}

}  // namespace

void BusyCursor::waitStarted(const QString&)
{
    onGuiThread([] {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // A wait on this thread sleeps without handling events: the cursor must reach the
        // window system before it does. User input stays held back for the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void BusyCursor::waitEnded()
{
    onGuiThread([] { QGuiApplication::restoreOverrideCursor(); });
}
