#pragma once

#include "processgroup.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <optional>

/** What one conversion in a resident office came to. */
struct ResidentAnswer
{
    enum class Kind {
        Done,         ///< the RTF file was stored at the path asked for
        Refused,      ///< the office could not convert the file; text has its words
        OfficeEnded,  ///< the office ended during the job (a crash); text says how
        TimedOut,     ///< no answer within the time limit: the office was stopped
        Unavailable,  ///< the office could not be started; text says why
    };

    Kind kind = Kind::Done;
    QString text;
    /** What the office printed meanwhile: its own words, or a backtrace. */
    QString output;
};

/**
 * One LibreOffice kept running between conversions, driven through the helper program
 * kvarelin-office, on one profile and with a temporary folder of its own. An office that
 * crashed, was killed or hung is replaced at the next job. The helper and the office run
 * in a process group of their own that is killed when this object goes, and that ends by
 * itself when this program ends in any way. Use it from one thread at a time (any thread
 * with an event dispatcher); the caller holds the profile's lock.
 */
class ResidentLibreOffice
{
    Q_DECLARE_TR_FUNCTIONS(ResidentLibreOffice)

public:
    /** How long an office may take to start, apart from the time limit of a job. */
    static constexpr std::chrono::seconds StartLimit{120};

    /**
     * helper: the kvarelin-office program; office: LibreOffice's soffice.bin, whose folder
     * also holds the UNO libraries the helper loads.
     */
    ResidentLibreOffice(QString helper, QString office, QString profileFolder);
    /** Asks the office to end and waits a few seconds for it, then kills what is left. */
    ~ResidentLibreOffice();
    ResidentLibreOffice(const ResidentLibreOffice&) = delete;
    ResidentLibreOffice& operator=(const ResidentLibreOffice&) = delete;

    /** Starts the office unless it runs already, and returns at once. */
    void start();
    /**
     * Converts one HTML file into an RTF file, starting the office first when none runs.
     * The deadline covers the wait for the office's start too, which has StartLimit at most
     * (a start that takes longer is Unavailable, one that runs past the deadline TimedOut).
     * Runs events meanwhile, user input held back; throws Interrupted on a stop request
     * (the office is killed).
     */
    ResidentAnswer convert(const QString& htmlPath, const QString& rtfPath,
                           QDeadlineTimer deadline);
    /** Kills the office at once, with its helper, and removes its folder. */
    void kill();
    /** The helper's process id, which is also its group's; 0 when none runs. */
    qint64 processId() const { return m_process.processId(); }

private:
    // Waits for the started office to be ready; nothing when it is, else why not.
    std::optional<ResidentAnswer> waitUntilReady(QDeadlineTimer jobDeadline);
    void stop();
    QString takeOutput();

    QString m_helper;
    QString m_office;
    QString m_profileFolder;
    LineProcess m_process;
    std::optional<QTemporaryDir> m_folder;  // the office's temporary files, ours alone
    QString m_pipeName;  // the office listens on it; named here so it can be removed here
    QString m_startError;
    QDeadlineTimer m_startDeadline;
    bool m_ready = false;
};
