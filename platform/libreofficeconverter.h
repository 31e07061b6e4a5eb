#pragma once

#include "signatureservices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

/** Where LibreOffice is and how long it may take; empty fields take the defaults. */
struct LibreOfficeSettings
{
    /** The program to start; empty: "soffice" found on PATH, else "libreoffice". */
    QString program;
    /**
     * LibreOffice's user profile folder, made when missing; empty: defaultProfileFolder().
     * A profile of its own keeps a LibreOffice the user has open out of the conversion.
     */
    QString profileFolder;
    /** How long one convertToRtf() call may run before LibreOffice is stopped. */
    std::chrono::seconds timeLimit{180};
};

/**
 * Renders HTML files as RTF with LibreOffice Writer, run headless: each file is opened
 * with Writer's HTML import and saved as Rich Text Format. Needs no display. Usable from
 * any thread; one converter works on one profile, and conversions on the same profile
 * (in this program or another) take turns.
 */
class LibreOfficeConverter : public RtfConverter
{
public:
    /**
     * Files per LibreOffice run. Its launcher (soffice, oosplash) hands at most 253
     * arguments on to the office and drops the rest without a word: a run of a thousand
     * files would convert the first 241 and succeed. Runs stay well below that, with room
     * for the options.
     */
    static constexpr qsizetype MaxFilesPerRun = 200;

    explicit LibreOfficeConverter(LibreOfficeSettings settings = {});

    /**
     * Writes each job's RTF file exactly at job.rtfPath; a file already there is replaced
     * in one step by a new file renamed over it, and only by a whole RTF file.
     * LibreOffice reads a copy of each HTML file (see converterInput()): in UTF-8 and
     * declared so whatever the file declares, comments dropped, tables nested deeper than
     * two levels written as lines. Each picture is kept once in the RTF.
     * Jobs go through as few LibreOffice runs as the per-run limit and clashing output
     * names allow. When a run breaks off (a crash, an exit code), the files it had not
     * made are run again and the one it broke off on is tried alone from a copy without
     * tables; when that fails too, its outcome names the file in one sentence.
     * A file that does not convert is answered with LibreOffice's words for it, never
     * with a backtrace. After the time limit LibreOffice is stopped together with the
     * processes it started, and the files not made get that message.
     * Throws WordProcessorUnavailable when LibreOffice is not found or cannot be started.
     * Runs events, with user input held back, while it waits.
     */
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override;

    /** <user cache folder>/kvarelin/libreoffice-profile, e.g. ~/.cache/kvarelin/... */
    static QString defaultProfileFolder();
    /** The lock file that conversions on the profile take turns by. */
    static QString profileLockPath(const QString& profileFolder);

private:
    QString program() const;
    QStringList arguments(const QString& outputFolder, const QStringList& inputs) const;

    LibreOfficeSettings m_settings;
};
