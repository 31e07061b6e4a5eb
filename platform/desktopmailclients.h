#pragma once

#include "mailclients.h"

#include <QString>

/**
 * The mail programs of a desktop user: Thunderbird and Evolution, found under the user's
 * home and configuration folders.
 */
class DesktopMailClients : public MailClients
{
public:
    /** The running user's: $HOME, and $XDG_CONFIG_HOME (~/.config by default). */
    DesktopMailClients();
    DesktopMailClients(QString homeFolder, QString configFolder);

    QList<MailClientOutcome> connectSignature(const MailSignature& signature) override;

private:
    QString m_home;
    QString m_config;
};
