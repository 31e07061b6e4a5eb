#include "thunderbirdsignatures.h"

#include "keyfile.h"
#include "mailsettingsfile.h"
#include "mailsignaturecopy.h"
#include "mozillaprefs.h"
#include "owneraccess.h"
#include "profilelock.h"
#include "readfile.h"
#include "replacefile.h"
#include "reportableerror.h"
#include "superuser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace {

// The texts of this file, translated in the context "ThunderbirdSignatures".
class ThunderbirdSignaturesTexts
{
    Q_DECLARE_TR_FUNCTIONS(ThunderbirdSignatures)
};

const QString ClientName = QStringLiteral("Thunderbird");
const QString BackupSuffix = QStringLiteral(".kvarelin-backup");

// Where each kind of installation keeps profiles.ini, under the home folder.
struct Installation
{
    QString profilesIni;
    bool sandboxed;
};

QList<Installation> installations(const QString& home)
{
    return {
        {home + QStringLiteral("/.thunderbird/profiles.ini"), false},
        {home + QStringLiteral("/snap/thunderbird/common/.thunderbird/profiles.ini"), true},
        {home + QStringLiteral("/.var/app/org.mozilla.Thunderbird/.thunderbird/profiles.ini"),
         true},
        {home + QStringLiteral("/.var/app/net.thunderbird.Thunderbird/.thunderbird/profiles.ini"),
         true},
    };
}

// The identities Thunderbird uses (those of the accounts in mail.accountmanager.accounts)
// whose address is the one given, letter case ignored.
QStringList identitiesWithAddress(const MozillaPrefs& prefs, const QString& address)
{
    QStringList found;
    const QString accounts = prefs.string(QStringLiteral("mail.accountmanager.accounts"));
    for (const QString& account : accounts.split(u',', Qt::SkipEmptyParts)) {
        const QString identities =
            prefs.string(QStringLiteral("mail.account.%1.identities").arg(account.trimmed()));
        for (const QString& listed : identities.split(u',', Qt::SkipEmptyParts)) {
            const QString identity = listed.trimmed();
            const QString email =
                prefs.string(QStringLiteral("mail.identity.%1.useremail").arg(identity));
            if (!found.contains(identity)
                && email.trimmed().compare(address, Qt::CaseInsensitive) == 0)
                found << identity;
        }
    }
    return found;
}

// Run as root for a user (a logon script), why a profile is not that user's to change: it
// lies in another user's place, or leads there through a link. Profiles of root's own home
// are all root's.
std::optional<QString> outsideReach(const ThunderbirdProfile& profile, const QString& home)
{
    if (!runningAsSuperUser())
        return std::nullopt;
    const unsigned user = placeOwner(home);
    for (const unsigned owner : {placeOwner(profile.folder), realPlaceOwner(profile.folder)}) {
        if (owner != user)
            return ThunderbirdSignaturesTexts::tr(
                       "The Thunderbird profile \"%1\" (%2) belongs to the user %3, not to %4, "
                       "whose home folder it is listed in: it was left alone.")
                .arg(profile.name, shownPath(profile.folder), userName(owner), userName(user));
    }
    return std::nullopt;
}

// Where a profile keeps Kvarelin's copies of signatures.
QString copyFolder(const ThunderbirdProfile& profile)
{
    return profile.folder + QStringLiteral("/kvarelin-signatures");
}

// Saves Thunderbird's copy of the signature in the profile, in one step. Throws
// ReportableError.
void saveCopyInProfile(const ThunderbirdProfile& profile, const QString& path,
                       const QByteArray& copy)
{
    const QString folder = copyFolder(profile);
    if (!QDir().mkpath(folder))
        throw ReportableError(ThunderbirdSignaturesTexts::tr(
                                  "The folder \"%1\" cannot be made for a copy of the signature.")
                                  .arg(shownPath(folder)));
    // UTF-8 with no charset declared: Thunderbird then reads it as UTF-8
    // (nsMsgCompose::LoadDataFromFile).
    if (!QFileInfo::exists(path) || readWholeFile(path) != copy)
        replaceFile(path, copy, FileSync::OnDisk);
}

// Whether every identity already attaches the file, as connectProfile() sets it.
bool attachAlready(const MozillaPrefs& prefs, const QStringList& identities, const QString& file,
                   const QString& profileFolder)
{
    for (const QString& identity : identities) {
        const QString prefix = QStringLiteral("mail.identity.%1.").arg(identity);
        if (prefs.value(prefix + QStringLiteral("attach_signature")) != QVariant(true)
            || prefs.string(prefix + QStringLiteral("sig_file")) != QDir::cleanPath(file)
            || prefs.string(prefix + QStringLiteral("sig_file-rel"))
                   != QStringLiteral("[ProfD]") + relativeDescriptor(file, profileFolder))
            return false;
    }
    return true;
}

// Removes the copies in the profile that no identity attaches any more: only the .htm files
// this program names there, never anything else in the folder.
void removeUnusedCopies(const ThunderbirdProfile& profile, const MozillaPrefs& prefs)
{
    const QString folder = copyFolder(profile);
    QSet<QString> used;
    for (const QString& name : prefs.names()) {
        if (name.startsWith(QStringLiteral("mail.identity."))
            && name.endsWith(QStringLiteral(".sig_file")))
            used.insert(QDir::cleanPath(prefs.string(name)));
    }
    const QFileInfoList copies =
        QDir(folder).entryInfoList({QStringLiteral("*.htm")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& copy : copies) {
        if (!used.contains(QDir::cleanPath(copy.absoluteFilePath())))
            QFile::remove(copy.absoluteFilePath());
    }
}

enum class ProfileResult {
    NoIdentity,  // no identity of its accounts has the address
    Connected,   // its identities now attach the signature
    Updated,     // Thunderbird runs with it and attached the signature already: content only
};

// Connects the profile's identities with the address. Throws ReportableError when the
// profile is left alone for another reason.
ProfileResult connectProfile(const ThunderbirdProfile& profile, const MailSignature& signature,
                             const QString& address, const std::function<const QByteArray&()>& copy)
{
    const QString prefsPath = profile.folder + QStringLiteral("/prefs.js");
    const QFileInfo prefsFile(prefsPath);
    if (!prefsFile.exists() && !prefsFile.isSymLink())
        return ProfileResult::NoIdentity;  // a profile Thunderbird has never run with
    if (identitiesWithAddress(MozillaPrefs(readWholeFile(prefsPath), prefsPath), address).isEmpty())
        return ProfileResult::NoIdentity;

    // Thunderbird pastes the file's text into the message, where only what is inside the
    // body, and only a picture inside the text, reaches the reader; a sandboxed one reads
    // only its own folders. Every profile reads its own copy, made for pasting.
    const QString file = copyFolder(profile) + u'/' + QFileInfo(signature.htmlPath).fileName();
    const ProfileLock lock(profile.folder);
    if (lock.heldByThunderbird()) {
        // Its settings are Thunderbird's while it runs, but a file they name already is ours:
        // Thunderbird reads it anew for every message.
        const MozillaPrefs prefs(readWholeFile(prefsPath), prefsPath);
        const QStringList identities = identitiesWithAddress(prefs, address);
        if (identities.isEmpty())
            return ProfileResult::NoIdentity;
        if (attachAlready(prefs, identities, file, profile.folder)) {
            saveCopyInProfile(profile, file, copy());
            return ProfileResult::Updated;
        }
        throw ReportableError(ThunderbirdSignaturesTexts::tr(
                                  "Thunderbird is running with the profile \"%1\" (%2): its "
                                  "settings were left as they were, as Thunderbird writes them "
                                  "over when it closes. Close Thunderbird and make the signature "
                                  "again.")
                                  .arg(profile.name, shownPath(profile.folder)));
    }
    // Read again under the lock: Thunderbird may have written the file since.
    const QByteArray before = readWholeFile(prefsPath);
    MozillaPrefs prefs(before, prefsPath);
    const QStringList identities = identitiesWithAddress(prefs, address);
    if (identities.isEmpty())
        return ProfileResult::NoIdentity;
    // Found before the copy and the backup are made: a file that stays as it is leaves the
    // profile as it was.
    checkMailSettingsWritable(prefsPath);

    saveCopyInProfile(profile, file, copy());
    // As Thunderbird's account settings save «Attach the signature from a file»: the flag,
    // the absolute path, and the path relative to the profile, which Thunderbird reads first.
    for (const QString& identity : identities) {
        const QString prefix = QStringLiteral("mail.identity.%1.").arg(identity);
        prefs.set(prefix + QStringLiteral("attach_signature"), true, prefix);
        prefs.set(prefix + QStringLiteral("sig_file"), QDir::cleanPath(file), prefix);
        prefs.set(prefix + QStringLiteral("sig_file-rel"),
                  QStringLiteral("[ProfD]") + relativeDescriptor(file, profile.folder), prefix);
    }
    if (prefs.bytes() != before) {
        replaceMailSettings(prefsPath, before, prefs.bytes(), prefsPath + BackupSuffix);
    }
    removeUnusedCopies(profile, prefs);
    return ProfileResult::Connected;
}

}  // namespace

QList<ThunderbirdProfile> readProfilesIni(const QString& path, bool sandboxed)
{
    KeyFile file;
    file.load(readWholeFile(path), path);
    const QString folder = QFileInfo(path).absolutePath();
    QList<ThunderbirdProfile> profiles;
    for (const QString& group : file.groups()) {
        if (!group.startsWith(QStringLiteral("Profile")))
            continue;  // [General], [Install...] and the like name no profile
        // Mozilla's reader takes values as they stand: no key-file escapes.
        const std::optional<QString> profilePath = file.value(group, QStringLiteral("Path"));
        if (!profilePath || profilePath->isEmpty())
            throw ReportableError(ThunderbirdSignaturesTexts::tr(
                                      "The Thunderbird profile list \"%1\" has a section [%2] "
                                      "without a Path, which Thunderbird would not start with.")
                                      .arg(shownPath(path), group));
        const bool relative =
            file.value(group, QStringLiteral("IsRelative")) == QStringLiteral("1");
        // Thunderbird passes over a profile whose absolute path is not absolute.
        if (!relative && !QDir::isAbsolutePath(*profilePath))
            continue;
        ThunderbirdProfile profile;
        profile.name = file.value(group, QStringLiteral("Name")).value_or(*profilePath);
        profile.folder = QDir::cleanPath(relative ? folder + u'/' + *profilePath : *profilePath);
        profile.sandboxed = sandboxed;
        profiles << profile;
    }
    return profiles;
}

QString relativeDescriptor(const QString& file, const QString& folder)
{
    const QStringList to = QDir::cleanPath(file).split(u'/', Qt::SkipEmptyParts);
    const QStringList from = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    qsizetype shared = 0;
    while (shared < to.size() && shared < from.size() && to[shared] == from[shared])
        ++shared;
    QString descriptor;
    for (qsizetype i = shared; i < from.size(); ++i)
        descriptor += QStringLiteral("../");
    return descriptor + to.mid(shared).join(u'/');
}

ThunderbirdSignatures::ThunderbirdSignatures(QString homeFolder, PastedSignatureMaker& maker)
    : m_home(std::move(homeFolder))
    , m_maker(maker)
{
}

std::optional<MailClientOutcome>
ThunderbirdSignatures::connectSignature(const MailSignature& signature) const
{
    bool setUp = false;
    const QString address = signature.email.trimmed();
    MailClientOutcome outcome{ClientName, address, {}, {}, {}};
    // Made once, when the first profile with the address needs it.
    std::optional<QByteArray> signatureCopy;
    const auto copy = [&]() -> const QByteArray& {
        if (!signatureCopy)
            signatureCopy = mailSignatureCopy(signature.htmlPath, m_maker);
        return *signatureCopy;
    };
    QSet<QString> seen;
    for (const Installation& installation : installations(m_home)) {
        if (!QFileInfo::exists(installation.profilesIni))
            continue;
        setUp = true;
        QList<ThunderbirdProfile> profiles;
        try {
            profiles = readProfilesIni(installation.profilesIni, installation.sandboxed);
        } catch (const ReportableError& error) {
            outcome.problems << error.text();
            continue;
        }
        for (const ThunderbirdProfile& profile : std::as_const(profiles)) {
            // Two lists may name one folder; it is looked at once.
            const QString canonical = QFileInfo(profile.folder).canonicalFilePath();
            if (seen.contains(canonical.isEmpty() ? profile.folder : canonical))
                continue;
            seen.insert(canonical.isEmpty() ? profile.folder : canonical);
            if (address.isEmpty())
                continue;
            if (const std::optional<QString> problem = outsideReach(profile, m_home)) {
                outcome.problems << *problem;
                continue;
            }
            try {
                switch (connectProfile(profile, signature, address, copy)) {
                case ProfileResult::NoIdentity: break;
                case ProfileResult::Connected: outcome.connected << profile.name; break;
                case ProfileResult::Updated: outcome.updated << profile.name; break;
                }
            } catch (const ReportableError& error) {
                outcome.problems << error.text();
            }
        }
    }
    if (!setUp)
        return std::nullopt;
    return outcome;
}
