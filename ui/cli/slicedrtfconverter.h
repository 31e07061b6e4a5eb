#pragma once

#include "signatureservices.h"

#include <QList>
#include <memory>
#include <vector>

/**
 * Converts a long job list in word processor runs of a bounded size, spread over several
 * converters that work at the same time, one thread each.
 *
 * The bound is LibreOffice's: its launcher (soffice, oosplash) hands at most 253
 * arguments on to the office and drops the rest without a word, so a run of a thousand
 * files converts the first 241 and "succeeds". Each LibreOffice works on one core, so a
 * second converter (with a profile of its own: one profile serves one running office)
 * halves the time on a two-core machine.
 */
class SlicedRtfConverter : public RtfConverter
{
public:
    /** Files per run: well below the launcher's limit, with room for the options. */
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
