#include "desktopmailclients.h"

#include "evolutionsignatures.h"
#include "thunderbirdsignatures.h"

#include <QDir>
#include <QStandardPaths>

DesktopMailClients::DesktopMailClients()
    : DesktopMailClients(QDir::homePath(),
                         QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
{
}

DesktopMailClients::DesktopMailClients(QString homeFolder, QString configFolder)
    : m_home(std::move(homeFolder))
    , m_config(std::move(configFolder))
{
}

QList<MailClientOutcome> DesktopMailClients::connectSignature(const MailSignature& signature)
{
    QList<MailClientOutcome> outcomes;
    if (std::optional<MailClientOutcome> thunderbird =
            ThunderbirdSignatures(m_home).connectSignature(signature))
        outcomes << *thunderbird;
    if (std::optional<MailClientOutcome> evolution =
            EvolutionSignatures(m_config).connectSignature(signature))
        outcomes << *evolution;
    return outcomes;
}
