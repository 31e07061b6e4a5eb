#include "thunderbirdsignatures.h"

#include "keyfile.h"
#include "mailsettingsfile.h"
#include "mailsignaturecopy.h"
#include "mozillaprefs.h"
#include "owneraccess.h"
#include "profilelock.h"
#include "readfile.h"
#include "reportableerror.h"
#include "superuser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <functional>

namespace {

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
            return QCoreApplication::translate(
                       "ThunderbirdSignatures",
                       "The Thunderbird profile \"%1\" (%2) belongs to the user %3, not to %4, "
                       "whose home folder it is listed in: it was left alone.")
                .arg(profile.name, shownPath(profile.folder), userName(owner), userName(user));
    }
    return std::nullopt;
}

// Saves Thunderbird's copy of the signature in the profile and gives its path. Throws
// ReportableError.
QString saveCopyInProfile(const ThunderbirdProfile& profile, const MailSignature& signature,
                          const TextBuffer& copy)
{
    const QString folder = profile.folder + QStringLiteral("/kvarelin-signatures");
    const QString path = folder + u'/' + QFileInfo(signature.htmlPath).fileName();
    if (!QDir().mkpath(folder))
        throw ReportableError(QCoreApplication::translate(
                                  "ThunderbirdSignatures",
                                  "The folder \"%1\" cannot be made for a copy of the signature.")
                                  .arg(shownPath(folder)));
    // In the file's own encoding: Thunderbird reads the charset its <meta> declares.
    copy.Save(path);
    return path;
}

// Connects the profile's identities with the address. False when it has none. Throws
// ReportableError when the profile is left alone for another reason.
bool connectProfile(const ThunderbirdProfile& profile, const MailSignature& signature,
                    const QString& address, const std::function<const MailSignatureCopy&()>& copy)
{
    const QString prefsPath = profile.folder + QStringLiteral("/prefs.js");
    const QFileInfo prefsFile(prefsPath);
    if (!prefsFile.exists() && !prefsFile.isSymLink())
        return false;  // a profile Thunderbird has never run with has no accounts
    if (identitiesWithAddress(MozillaPrefs(readWholeFile(prefsPath), prefsPath), address).isEmpty())
        return false;

    const ProfileLock lock(profile.folder);
    if (lock.heldByThunderbird())
        throw ReportableError(QCoreApplication::translate(
                                  "ThunderbirdSignatures",
                                  "Thunderbird is running with the profile \"%1\" (%2): its "
                                  "settings were left as they were, as Thunderbird writes them "
                                  "over when it closes. Close Thunderbird and make the signature "
                                  "again.")
                                  .arg(profile.name, shownPath(profile.folder)));
    // Read again under the lock: Thunderbird may have written the file since.
    const QByteArray before = readWholeFile(prefsPath);
    MozillaPrefs prefs(before, prefsPath);
    const QStringList identities = identitiesWithAddress(prefs, address);
    if (identities.isEmpty())
        return false;
    // Found before the copy and the backup are made: a file that stays as it is leaves the
    // profile as it was.
    checkMailSettingsWritable(prefsPath);

    // Thunderbird pastes the file's text into the message, where only a picture inside it
    // shows; and a sandboxed one reads only its own folders. Either reads a copy.
    const MailSignatureCopy& signatureCopy = copy();
    const QString file = profile.sandboxed || signatureCopy.picturesInside
                             ? saveCopyInProfile(profile, signature, signatureCopy.html)
                             : signature.htmlPath;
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
    return true;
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
            throw ReportableError(QCoreApplication::translate(
                                      "ThunderbirdSignatures",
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

ThunderbirdSignatures::ThunderbirdSignatures(QString homeFolder)
    : m_home(std::move(homeFolder))
{
}

std::optional<MailClientOutcome>
ThunderbirdSignatures::connectSignature(const MailSignature& signature) const
{
    bool setUp = false;
    const QString address = signature.email.trimmed();
    MailClientOutcome outcome{ClientName, address, {}, {}};
    // Read once, when the first profile with the address needs it.
    std::optional<MailSignatureCopy> signatureCopy;
    const auto copy = [&]() -> const MailSignatureCopy& {
        if (!signatureCopy)
            signatureCopy = readMailSignatureCopy(signature.htmlPath);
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
                if (connectProfile(profile, signature, address, copy))
                    outcome.connected << profile.name;
            } catch (const ReportableError& error) {
                outcome.problems << error.text();
            }
        }
    }
    if (!setUp)
        return std::nullopt;
    return outcome;
}
