#pragma once

#include "mailclients.h"

#include <QList>
#include <QString>
#include <optional>

class PastedSignatureMaker;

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
    /** The copies the profiles keep are made by the maker. */
    ThunderbirdSignatures(QString homeFolder, PastedSignatureMaker& maker);

    /**
     * Makes the signature the one that every identity with its address attaches from a
     * file, stored as Thunderbird's account settings store it (attach_signature,
     * sig_file and sig_file-rel of mail.identity.<id>), in every profile that has such an
     * identity. The file is the profile's own copy in kvarelin-signatures/, named as the
     * set's HTML file: Thunderbird puts the file's body into the message it composes
     * (nsMsgCompose::ProcessSignature), without the head and the body's own style, and a
     * picture named relative to the file shows nothing there; a snap or flatpak
     * Thunderbird reads no folder outside its own. So the copy is the form made for pasting
     * (mailSignatureCopy()), its pictures inside as data: URLs, the form Thunderbird itself
     * turns a signature's file: pictures into (nsMsgCompose::ReplaceFileURLs) and sends as
     * parts of the message. A profile's prefs.js is replaced in one step, the previous one
     * kept as prefs.js.kvarelin-backup, and only when a value changes; copies no identity
     * attaches any more are removed. While Thunderbird runs with a profile its prefs.js is
     * left alone: where the identities attach the copy already only the copy is replaced
     * (updated), else the profile is a problem. Gives nothing when no profiles.ini is
     * there: Thunderbird is not set up.
     */
    std::optional<MailClientOutcome> connectSignature(const MailSignature& signature) const;

private:
    QString m_home;
    PastedSignatureMaker& m_maker;
};
