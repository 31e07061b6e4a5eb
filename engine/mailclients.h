#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/** A signature set just written, as the user's mail programs are to use it. */
struct MailSignature
{
    /**
     * The set's HTML file, absolute; its pictures are in the picture folder beside it. A
     * mail program that keeps a copy of its own reads it from there.
     */
    QString htmlPath;
    /** The set's base name, which names the signature where a mail program lists them. */
    QString name;
    /** The address typed with the signature: the mail identities that get it have this one. */
    QString email;
};

/** What one mail program of the user made of a signature. */
struct MailClientOutcome
{
    /** The program's name as users know it: "Thunderbird", "Evolution". */
    QString client;
    /** The address looked for: the one typed, without spaces around it. */
    QString address;
    /** Where the program now uses the signature: Thunderbird profiles, Evolution identities. */
    QStringList connected;
    /**
     * Where the program runs and already used the signature: only its content was
     * replaced, which the next message takes up; its settings were left alone.
     */
    QStringList updated;
    /**
     * Why a place that has the address was left as it was, one whole sentence each that
     * names the file or the profile. Nothing at all in connected, updated and problems
     * means the program has no identity with the address.
     */
    QStringList problems;
    /**
     * The program writes new messages as plain text, where the signature arrives without
     * its look and pictures until the user switches the composer to HTML.
     */
    bool composesPlainText = false;
};

/** The user's mail programs, which a written signature set is handed to. */
class MailClients
{
public:
    virtual ~MailClients() = default;
    /**
     * Makes the signature the one every identity with its address (letter case ignored)
     * uses, in every mail program set up for the user, and answers one outcome per such
     * program; a program that is not set up gives none. Never throws: what goes wrong is
     * a problem of that program's outcome, and leaves its settings as they were.
     */
    virtual QList<MailClientOutcome> connectSignature(const MailSignature& signature) = 0;
};
