#pragma once

#include "processtree.h"
#include "signaturehost.h"
#include "signatureinput.h"
#include "signatureservices.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <functional>

class QProcess;

// What the benchmark measures with, and how.

class SilentHost : public SignatureHost
{
public:
    void ShowNotice(const QString& text) override;
    void Navigate(const QUrl&) override {}
};

class NoFolderOpener : public FolderOpener
{
public:
    void openFolder(const QString&) override {}
};

/** The plain text as it was made before: a new hidden page for every call. */
class FreshPagePlainText : public PlainTextConverter
{
public:
    QString HtmlToText(const QString& html) override;
};

/** The benchmark's folders and inputs, in a temporary folder of its own. */
class Bench
{
public:
    Bench();
    bool isValid() const { return m_work.isValid(); }

    /** The LibreOffice profile for conversions as they are now, or as before. */
    QString profile(bool now) const;
    /** The cache folder (XDG_CACHE_HOME) of programs run as they are now, or as before. */
    QString cache(bool now) const;
    /** A folder of the work folder, made when missing. */
    QString folder(const QString& name) const;
    /** The signature folder of the clicks, ending in "/". */
    QString signatures() const;
    /** The sample templates' folder, and their names. */
    QString templateFolder() const;
    QStringList templates() const;
    QString templatePath(const QString& name) const;
    /** Person number n, filling the template; with the signature set or without. */
    TSignatureInput person(const QString& templateName, int n, bool makeFiles) const;
    /** A staff list of that many people, as an office keeps it (semicolons, a mark). */
    QString staffList(int people) const;

private:
    QTemporaryDir m_work;
};

double millisecondsOf(const std::function<void()>& work);
/** The median of runs of the work, each timed. */
double medianOf(int runs, const std::function<void()>& work);
/** The median of what each run says it took, in milliseconds. */
double medianOfMeasured(int runs, const std::function<double()>& run);
/** Lets the event loop run for that long, as it does while a person types. */
void processEventsFor(int milliseconds);
/** The system's load average over the last minute, five and fifteen minutes. */
QString loadAverage();

/**
 * Waits up to 30 s for the started window program's window to show on the X display
 * (xdotool); its window id, or empty when it never showed.
 */
QString shownWindowOf(QProcess& window);

/**
 * Starts the window program in the folder and waits until its window shows on the X
 * display (xdotool); the milliseconds from the start. The window is closed afterwards.
 */
double windowVisibleAfterStart(const QString& program, const QProcessEnvironment& environment,
                               const QString& folder);

/** One kvarelin-cli batch, watched from the outside. */
struct BatchRun
{
    bool ok = false;
    double milliseconds = 0;
    double cpuMilliseconds = 0;  // user and system time of the program and all it started
    TreeMemory peak;  // the largest PSS sum seen, with the RSS sum and count of that moment
};

BatchRun runBatch(const QString& program, const QString& staffList, const QString& templatePath,
                  const QString& outFolder, const QProcessEnvironment& environment);

/** How long each stage of a batch takes when the stages run one after another. */
struct StageTimes
{
    // reading, filling, writing, text, RTF, checks
    std::array<double, 6> milliseconds{};
};

/** The stages of a batch of that many people, with LibreOffice as now or as before. */
StageTimes batchStages(Bench& bench, int people, bool now);
