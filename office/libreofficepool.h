#pragma once

#include "signatureservices.h"

#include <QList>
#include <functional>
#include <memory>
#include <vector>

class LibreOfficeConverter;

/**
 * Several LibreOffice converters, each on a profile of its own, working on one long job
 * list at the same time, one thread each. Each office works on one core, so a second one
 * nearly halves the time of a large batch on a two-core machine.
 */
class LibreOfficePool : public RtfConverter
{
public:
    /**
     * An office per core, at most `most`, each on the first default profile no other
     * office uses; notice() hears what LibreOfficeSettings::notice would. For fewer files
     * than make a second office worth its start, one office does all.
     */
    static std::unique_ptr<LibreOfficePool>
    forBatch(int most = 2, const std::function<void(const QString&)>& notice = {});

    /** The converters must not share a profile. */
    explicit LibreOfficePool(std::vector<std::unique_ptr<LibreOfficeConverter>> converters);
    ~LibreOfficePool() override;

    /** Starts, in the background, as many offices as a call with that many jobs uses. */
    void startInBackground(qsizetype jobs);

    /**
     * Cuts the jobs into slices and spreads them over the converters, each taking the
     * next slice when it is done with one. Answers every job with its own outcome. When a
     * converter cannot be started the rest stops and WordProcessorUnavailable is thrown;
     * a stop request is passed on once every converter has stopped.
     */
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override;

private:
    // How many converters a call with that many jobs keeps busy.
    qsizetype convertersFor(qsizetype jobs) const;

    std::vector<std::unique_ptr<LibreOfficeConverter>> m_converters;
};
