#pragma once

#include "mailclients.h"

#include <QString>

class PastedSignatureMaker;

/**
 * The mail programs of a desktop user: Thunderbird and Evolution, found under the user's
 * home and configuration folders.
 */
class DesktopMailClients : public MailClients
{
public:
    /**
     * The running user's: $HOME, and $XDG_CONFIG_HOME (~/.config by default), found when a
     * signature is handed over. Without a home folder both programs tell why. The copies
     * the mail programs keep are made by the maker, which must outlive this object.
     */
    explicit DesktopMailClients(PastedSignatureMaker& maker);
    DesktopMailClients(QString homeFolder, QString configFolder, PastedSignatureMaker& maker);

    /**
     * Run as root, the mail programs' files are read and written as the home folder's owner
     * reads and writes them (OwnerAccess): a logon script run as root leaves nothing of
     * root's in the user's settings, and a link there reaches only what the user may.
     */
    QList<MailClientOutcome> connectSignature(const MailSignature& signature) override;

private:
    QString m_home;
    QString m_config;
    PastedSignatureMaker& m_maker;
};
