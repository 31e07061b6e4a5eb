#pragma once

#include "signatureservices.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
struct HeldLibreOfficeProfile;
class ResidentLibreOffice;

/** Where LibreOffice is and how long it may take; empty fields take the defaults. */
struct LibreOfficeSettings
{
    /** The program to start; empty: "soffice" found on PATH, else "libreoffice". */
    QString program;
    /**
     * LibreOffice's user profile folder, made when missing; empty: the first of
     * defaultProfileFolder(), <that>-2 ... <that>-8 that no other office uses.
     * A profile of its own keeps a LibreOffice the user has open out of the conversion.
     */
    QString profileFolder;
    /**
     * How long LibreOffice may take for one file in a resident office, or for one
     * convertToRtf() call when each call starts LibreOffice; it is stopped after that.
     * Waiting for a profile another program uses takes as long at most.
     */
    std::chrono::seconds timeLimit{180};
    /**
     * Keep one LibreOffice running for the converter's life, driven through the helper
     * program kvarelin-office, instead of starting soffice for each call. Needs
     * LibreOffice's own launcher (soffice.bin beside it) and the helper.
     */
    bool keepOfficeRunning = true;
    /**
     * A resident office is replaced by a fresh one once it converted this many files; 0:
     * never. Its memory grows with the files it converted (from about 75 to 145 MB over the
     * first few thousand), a fresh one's is small again.
     */
    qsizetype filesPerOffice = 2000;
    /**
     * Told, on the converting thread, a sentence a user should see at once: what a
     * conversion waits for and how long at most, a profile lock passed over and why.
     */
    std::function<void(const QString&)> notice{};
};

/**
 * Renders HTML files as RTF with LibreOffice Writer, run headless: each file is opened
 * with Writer's HTML import and saved as Rich Text Format. Needs no display. Usable from
 * any thread, one call at a time; one converter works on one profile, and converters on
 * the same profile (in this program or another) take turns.
 *
 * Normally one LibreOffice is started (in the background, see startInBackground()) and
 * kept running until the converter goes, in a process group of its own that never
 * outlives this program. An office that crashes or hangs costs only the file it was
 * converting and is replaced for the next. Where that is not possible (a program that is
 * not LibreOffice's own launcher, no helper, an office that does not start) each call
 * starts soffice for its files.
 */
class LibreOfficeConverter : public RtfConverter
{
    Q_DECLARE_TR_FUNCTIONS(LibreOfficeConverter)

public:
    /**
     * Files per soffice run. Its launcher (soffice, oosplash) hands at most 253
     * arguments on to the office and drops the rest without a word: a run of a thousand
     * files would convert the first 241 and succeed. Runs stay well below that, with room
     * for the options.
     */
    static constexpr qsizetype MaxFilesPerRun = 200;
    /** How many default profile folders there are for offices running at once. */
    static constexpr int DefaultProfileCount = 8;

    explicit LibreOfficeConverter(LibreOfficeSettings settings = {});
    /** Ends the resident office, waiting a few seconds for it at most. */
    ~LibreOfficeConverter() override;

    /**
     * Starts the resident office without waiting for it, so that the first conversion
     * finds it ready; does nothing when it runs or cannot run, or when every profile is
     * in use (the first conversion waits for one then). With a delay, the start comes that
     * much later from the event loop of this thread (a window shows itself first).
     */
    void startInBackground(std::chrono::milliseconds delay = {});
    /** True when conversions go to a resident office (see LibreOfficeSettings). */
    bool keepsOfficeRunning() const;

    /**
     * Writes each job's RTF file exactly at job.rtfPath; a file already there is replaced
     * in one step by a new file renamed over it, and only by a whole RTF file that shows
     * some of the HTML's text. LibreOffice reads a copy of each HTML file (see
     * converterInput()) in a private temporary folder, under a name short enough for any
     * file system: in UTF-8 and declared so whatever the file declares, comments dropped,
     * tables nested deeper than two levels written as lines, nothing from the network.
     * Each picture is kept once in the RTF.
     * A file LibreOffice makes nothing from, or that makes it crash, is tried once more
     * from a copy without tables; when that fails too, its outcome names the file in one
     * sentence, with LibreOffice's words and never a backtrace; other files are not
     * affected. Past the time limit LibreOffice is stopped with everything it started.
     * Throws WordProcessorUnavailable when LibreOffice is not found or cannot be started,
     * and Interrupted on a stop request (LibreOffice stopped, temporary files removed).
     * Runs events, with user input held back, while it waits.
     */
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override;

    /** <user cache folder>/kvarelin/libreoffice-profile, e.g. ~/.cache/kvarelin/... */
    static QString defaultProfileFolder();
    /** The lock file that conversions on the profile take turns by. */
    static QString profileLockPath(const QString& profileFolder);
    /**
     * The helper program kvarelin-office: $KVARELIN_OFFICE_HELPER when set (empty: none),
     * else beside this program or where it is installed (<libexec>/kvarelin/); empty when
     * there is none.
     */
    static QString officeHelper();

private:
    struct Job;
    class SofficeRuns;

    QString program() const;
    // soffice.bin when the program is LibreOffice's own launcher and a resident office
    // may run; empty otherwise.
    QString residentOfficeProgram(const QString& program) const;
    QStringList profileFolders() const;
    // A profile no other office uses, made ready. Throws ReportableError saying why there is
    // none.
    std::unique_ptr<HeldLibreOfficeProfile>
    takeProfile(QDeadlineTimer deadline, const std::function<void(const QString&)>& notice) const;
    // Takes a profile for this converter's life, unless it holds one. Throws as
    // takeProfile() does.
    void holdProfile(QDeadlineTimer deadline, const std::function<void(const QString&)>& notice);
    // The resident office for the next file: a fresh one once this one converted
    // filesPerOffice files.
    ResidentLibreOffice& officeForNextFile(const QString& officeProgram);
    // Nothing when the office could not be started at all. firstJob: the first job's time
    // limit, which its office's start counts against too.
    std::optional<QList<RtfOutcome>> convertInOffice(const QList<RtfJob>& jobs,
                                                     const QString& officeProgram,
                                                     QDeadlineTimer firstJob);
    // One soffice run after another, all within the deadline.
    QList<RtfOutcome> convertInRuns(const QList<RtfJob>& jobs, const QString& program,
                                    QDeadlineTimer deadline);
    QStringList arguments(const QString& profileFolder, const QString& outputFolder,
                          const QStringList& inputs) const;

    LibreOfficeSettings m_settings;
    std::mutex m_mutex;
    // A conversion runs: a start asked for meanwhile (from a timer that fires while the
    // conversion waits, on the same thread) is left to it.
    std::atomic<bool> m_converting{false};
    // Declared before the office, so that the office ends before its profile is let go.
    std::unique_ptr<HeldLibreOfficeProfile> m_profile;
    std::unique_ptr<ResidentLibreOffice> m_office;
    qsizetype m_officeFiles = 0;              // the files the resident office converted
    std::unique_ptr<QObject> m_delayedStart;  // a start still to come goes with it
};
