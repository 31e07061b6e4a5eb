#pragma once

#include "mailclients.h"

#include <QList>
#include <QString>
#include <optional>

/** A Thunderbird profile as its profiles.ini lists it. */
struct ThunderbirdProfile
{
    /** The name Thunderbird's profile manager shows. */
    QString name;
    /** The folder as Thunderbird forms it from profiles.ini (links are not followed). */
    QString folder;
    /** A snap or flatpak Thunderbird: it reads files only in its own folders. */
    bool sandboxed = false;
};

/**
 * The profiles one profiles.ini lists ([Profile...] sections; a relative Path counts from
 * the file's folder). Throws ReportableError naming the file when it cannot be read as a
 * key file or a profile in it has no Path.
 */
QList<ThunderbirdProfile> readProfilesIni(const QString& path, bool sandboxed);

/**
 * The path of the file as a Thunderbird "-rel" preference holds it: relative to the
 * folder, with a "../" for each of the folder's names the file's path does not share.
 */
QString relativeDescriptor(const QString& file, const QString& folder);

/**
 * The signatures of the user's Thunderbird: every profile of the installations under the
 * home folder (~/.thunderbird, snap's ~/snap/thunderbird/common/.thunderbird and flatpak's
 * ~/.var/app/<id>/.thunderbird), and in each the identities of its accounts.
 */
class ThunderbirdSignatures
{
public:
    explicit ThunderbirdSignatures(QString homeFolder);

    /**
     * Makes the signature the one that every identity with its address attaches from a
     * file, stored as Thunderbird's account settings store it (attach_signature,
     * sig_file and sig_file-rel of mail.identity.<id>), in every profile that has such an
     * identity. The identity attaches the set's HTML file itself where Thunderbird can take
     * it as it stands; a profile gets a copy in kvarelin-signatures/ instead when the
     * signature shows local pictures or Thunderbird is sandboxed. Thunderbird puts the
     * file's text into the message it composes (nsMsgCompose::ProcessSignature), where a
     * picture named relative to the file shows nothing, so the copy has the pictures
     * inside as data: URLs, the form Thunderbird itself turns a signature's file: pictures
     * into (nsMsgCompose::ReplaceFileURLs) and sends as parts of the message; and a snap or
     * flatpak Thunderbird reads no folder outside its own. A profile's prefs.js is replaced
     * in one step, the previous one kept as prefs.js.kvarelin-backup, and only when a value
     * changes; a profile Thunderbird is running with is left alone. Gives nothing when no
     * profiles.ini is there: Thunderbird is not set up.
     */
    std::optional<MailClientOutcome> connectSignature(const MailSignature& signature) const;

private:
    QString m_home;
};
