#include "stopreport.h"

#include "stopsignals.h"

#include <QCoreApplication>

#include <atomic>

namespace {

std::atomic<int> batchDone{0};
std::atomic<int> batchTotal{-1};  // -1: no batch has told its progress

}  // namespace

void recordBatchProgress(int done, int total)
{
    batchDone.store(done);
    batchTotal.store(total);
}

QString stopReport(int signalNumber, bool cutShort)
{
    const QString signalName = stopSignalName(signalNumber);
    const int total = batchTotal.load();
    if (!cutShort || total < 0)
        return QCoreApplication::translate("StopReport",
                                           "stopped by %1; the files of this run may be "
                                           "incomplete: run it again")
            .arg(signalName);
    return QCoreApplication::translate("StopReport",
                                       "stopped by %1 after %2 of %3 people; the files of this "
                                       "batch may be incomplete: run it again")
        .arg(signalName, QString::number(batchDone.load()), QString::number(total));
}
