#include "stopreport.h"

#include "stopsignals.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// The texts of this file, translated in the context "StopReport".
class StopReportTexts
{
    Q_DECLARE_TR_FUNCTIONS(StopReport)
};

std::atomic<int> batchTotal{-1};  // -1: no batch has told its progress
std::atomic<int> peopleDone{0};

}  // namespace

void recordBatchProgress(int, int total)
{
    batchTotal.store(total);
}

void recordBatchPersonDone()
{
    ++peopleDone;
}

QString stopReport(int signalNumber, bool cutShort)
{
    const QString signalName = stopSignalName(signalNumber);
    const int total = batchTotal.load();
    if (!cutShort || total < 0)
        return StopReportTexts::tr("stopped by %1; the files of this run may be "
                                   "incomplete: run it again")
            .arg(signalName);
    // A person's files go into place together, so those the batch was not through with are
    // all as they were.
    const int done = peopleDone.load();
    if (done == 0)
        return StopReportTexts::tr("stopped by %1 before any of the %2 people was done; "
                                   "their signature files are as they were: run the "
                                   "batch again")
            .arg(signalName, QString::number(total));
    return StopReportTexts::tr("stopped by %1 after %2 of %3 people; every other "
                               "person's signature files are as they were: run the "
                               "batch again")
        .arg(signalName, QString::number(done), QString::number(total));
}
