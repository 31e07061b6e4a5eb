#include "browserengine.h"

#include "superuser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

// Adds switches to Chromium's command line without losing what the user put there;
// a second call adds nothing.
void appendChromiumFlags(const QByteArray& flags)
{
    QByteArray value = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (value.contains(flags))
        return;
    if (!value.isEmpty())
        value += ' ';
    value += flags;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", value);
}

}  // namespace

void prepareBrowserEngine()
{
    // WebEngine needs the contexts shared, and Qt only reads the attribute before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    if (runningAsSuperUser())
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    // Without this Chromium writes GPU and sandbox chatter to the terminal.
    appendChromiumFlags("--disable-logging --log-level=3");

    // Chromium's zygotes, and the page renderers they fork, would share the program's
    // process group: Ctrl-C in a terminal, or a hang-up a program run under nohup ignores,
    // would kill them behind the program's back, and every page would then wait out its
    // time limit for a renderer that is gone. Started through setsid they are out of the
    // terminal's reach; they still end when the program ends, however it ends, as their
    // channel to it closes. A prefix the user chose is kept.
    const QString setsid = QStandardPaths::findExecutable(QStringLiteral("setsid"));
    // Chromium splits the prefix at spaces.
    if (!setsid.isEmpty() && !setsid.contains(u' ')
        && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--zygote-cmd-prefix"))
        appendChromiumFlags("--zygote-cmd-prefix=" + setsid.toLocal8Bit());
    // Without a GPU (offscreen, a remote session) Qt dumps its whole graphics setup at the
    // first page. QT_LOGGING_RULES still wins over this, for anyone who wants it back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
