#pragma once

#include "signatureservices.h"

#include <QList>
#include <memory>
#include <vector>

/**
 * Several LibreOffice converters, each on a profile of its own, working on one long job
 * list at the same time, one thread each. Each office works on one core, so a second one
 * nearly halves the time of a large batch on a two-core machine.
 */
class LibreOfficePool : public RtfConverter
{
public:
    /**
     * An office per core, at most `most`, each with the profile folder
     * <default profile>-batch-N. For fewer files than make a run worth an office's start,
     * one office does all.
     */
    static std::unique_ptr<LibreOfficePool> forBatch(int most = 2);

    /** The converters must be usable from any thread and must not share a profile. */
    explicit LibreOfficePool(std::vector<std::unique_ptr<RtfConverter>> converters);

    /**
     * Cuts the jobs into runs of at most LibreOfficeConverter::MaxFilesPerRun files and
     * spreads them over the converters. Answers every job with its own outcome. When a
     * converter cannot be started the rest stops and WordProcessorUnavailable is thrown.
     */
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) override;

private:
    std::vector<std::unique_ptr<RtfConverter>> m_converters;
};
