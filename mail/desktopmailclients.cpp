#include "desktopmailclients.h"

#include "evolutionsignatures.h"
#include "thunderbirdsignatures.h"

#include "owneraccess.h"
#include "reportableerror.h"
#include "userfolders.h"

DesktopMailClients::DesktopMailClients(PastedSignatureMaker& maker)
    : m_maker(maker)
{
}

DesktopMailClients::DesktopMailClients(QString homeFolder, QString configFolder,
                                       PastedSignatureMaker& maker)
    : m_home(std::move(homeFolder))
    , m_config(std::move(configFolder))
    , m_maker(maker)
{
}

QList<MailClientOutcome> DesktopMailClients::connectSignature(const MailSignature& signature)
{
    QList<MailClientOutcome> outcomes;
    // Without a home folder, or the rights of its owner, neither program can be looked at.
    const auto neither = [&](const ReportableError& error) {
        for (const QString& client : {QStringLiteral("Thunderbird"), QStringLiteral("Evolution")})
            outcomes << MailClientOutcome{
                client, signature.email.trimmed(), {}, {}, {error.text()}};
    };
    try {
        const QString home = m_home.isEmpty() ? UserFolders::home() : m_home;
        const QString config = m_config.isEmpty() ? UserFolders::configHome() : m_config;
        const OwnerAccess access(home);
        if (std::optional<MailClientOutcome> thunderbird =
                ThunderbirdSignatures(home, m_maker).connectSignature(signature))
            outcomes << *thunderbird;
        if (std::optional<MailClientOutcome> evolution =
                EvolutionSignatures(config, m_maker).connectSignature(signature))
            outcomes << *evolution;
    } catch (const ReportableError& error) {
        neither(error);
    }
    return outcomes;
}
