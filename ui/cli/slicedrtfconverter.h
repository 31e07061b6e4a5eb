#pragma once

#include "signatureservices.h"

#include <QList>
#include <memory>
#include <vector>

/**
 * Converts a long job list in slices spread over several converters that work at the
 * same time, one thread each. Each LibreOffice works on one core, so a second converter
 * (with a profile of its own: one profile serves one running office) nearly halves the
 * time of a large batch on a two-core machine.
 */
class SlicedRtfConverter : public RtfConverter
{
public:
    /** Files per slice: one LibreOffice run each. */
    static constexpr qsizetype MaxJobsPerRun = 200;

    /** The converters must be usable from any thread and must not share a profile. */
    explicit SlicedRtfConverter(std::vector<std::unique_ptr<RtfConverter>> converters);

    /**
     * Converts every job. When a run fails the others still go on; the call then throws
     * one ReportableError with every run's message. WordProcessorUnavailable from any
     * run stops the rest and is thrown as it came.
     */
    void ConvertToRtf(const QList<RtfJob>& jobs) override;

private:
    std::vector<std::unique_ptr<RtfConverter>> m_converters;
};
