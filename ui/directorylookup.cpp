#include "directorylookup.h"

#include "accountname.h"
#include "currentlogin.h"
#include "directoryoptions.h"
#include "rolloutconfigfile.h"
#include "rolloutperson.h"

#include <QThread>

#include <optional>

struct DirectoryLookup::Answer
{
    std::optional<RolloutPerson> person;
    bool failed = false;
};

namespace {

// Whatever goes wrong is one and the same to the window: the fields stay as they are.
void lookUp(DirectoryLookup::Answer& answer)
{
    try {
        const QString path = configPathToRead(QString());
        if (path.isEmpty())
            return;
        const RolloutConfig config = readRolloutConfig(path);
        const DirectorySource source = DirectoryOptions::readConfig(config);
        const QString login = accountName(currentLogin());
        if (source.connection.url.isEmpty() || login.isEmpty())
            return;
        answer.person = findRolloutPerson(source, config, login);
    } catch (const std::exception&) {
        answer.failed = true;
    }
}

}  // namespace

DirectoryLookup::DirectoryLookup(QObject* parent)
    : QObject(parent)
{
    // The thread owns its answer; a window closed first lets it end on its own.
    const auto answer = std::make_shared<Answer>();
    QThread* thread = QThread::create([answer] { lookUp(*answer); });
    connect(thread, &QThread::finished, this, [this, answer] { tell(*answer); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

DirectoryLookup::~DirectoryLookup() = default;

void DirectoryLookup::tell(const Answer& answer)
{
    if (answer.person)
        emit found(*answer.person);
    else if (answer.failed)
        emit failed();
}
