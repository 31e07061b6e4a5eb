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
     * LibreOffice's user profile folder, made when missing; empty: DefaultProfileFolder().
     * A profile of its own keeps a LibreOffice the user has open out of the conversion.
     */
    QString profileFolder;
    /** How long one ConvertToRtf() call may run before LibreOffice is stopped. */
    std::chrono::seconds timeLimit{180};
};

/**
 * Renders HTML files as RTF with LibreOffice Writer, run headless: each file is opened
 * with Writer's HTML import and saved as Rich Text Format. Needs no display.
 */
class LibreOfficeConverter : public RtfConverter
{
public:
    explicit LibreOfficeConverter(LibreOfficeSettings settings = {});

    /**
     * Writes each job's RTF file exactly at job.rtfPath. A file already there is replaced
     * in one step by a new file renamed over it. All jobs go through one LibreOffice run;
     * only jobs whose HTML files share a name (or a batch of thousands) need more.
     * Throws WordProcessorUnavailable when LibreOffice is not found or cannot be started.
     * Throws ReportableError, naming the files and quoting LibreOffice, when files do not
     * convert or their RTF cannot be put in place (the other files are still delivered),
     * and when LibreOffice fails or does not finish within the time limit (it is then
     * stopped together with the processes it started). Runs events, with user input held
     * back, while it waits.
     */
    void ConvertToRtf(const QList<RtfJob>& jobs) override;

    /** <user cache folder>/kvarelin/libreoffice-profile, e.g. ~/.cache/kvarelin/... */
    static QString DefaultProfileFolder();

private:
    QString Program() const;
    QStringList Arguments(const QString& outputFolder, const QStringList& inputs) const;

    LibreOfficeSettings m_settings;
};
