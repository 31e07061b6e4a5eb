#include "evolutionsignatures.h"

#include "evolutioncomposermode.h"
#include "keyfile.h"
#include "mailsettingsfile.h"
#include "mailsignaturecopy.h"
#include "readfile.h"
#include "replacefile.h"
#include "reportableerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The texts of this file, translated in the context "EvolutionSignatures".
class EvolutionSignaturesTexts
{
    Q_DECLARE_TR_FUNCTIONS(EvolutionSignatures)
};

const QString ClientName = QStringLiteral("Evolution");
const QString DataSource = QStringLiteral("Data Source");
const QString MailIdentity = QStringLiteral("Mail Identity");
const QString MailSignatureGroup = QStringLiteral("Mail Signature");
const QString BackupSuffix = QStringLiteral(".kvarelin-backup");

// A source's UID is its file name without ".source".
QString uidOf(const QString& sourcePath)
{
    const QString name = QFileInfo(sourcePath).fileName();
    return name.left(name.size() - qsizetype(sizeof ".source") + 1);
}

// Writes the file when its bytes differ; remembers it in made when it is new.
void writeIfChanged(const QString& path, const QByteArray& bytes, QStringList& made)
{
    const bool isNew = !QFileInfo::exists(path);
    if (!isNew && readWholeFile(path) == bytes)
        return;
    replaceFile(path, bytes, FileSync::OnDisk);
    if (isNew)
        made << path;
}

}  // namespace

EvolutionSignatures::EvolutionSignatures(QString configFolder, PastedSignatureMaker& maker)
    : m_sources(configFolder + QStringLiteral("/evolution/sources"))
    , m_signatures(configFolder + QStringLiteral("/evolution/signatures"))
    , m_maker(maker)
{
}

QString EvolutionSignatures::signatureUid(const QString& identityUid)
{
    return QStringLiteral("kvarelin-signature-") + identityUid;
}

std::optional<MailClientOutcome>
EvolutionSignatures::connectSignature(const MailSignature& signature) const
{
    const QString address = signature.email.trimmed();
    bool setUp = false;
    MailClientOutcome outcome{ClientName, address, {}, {}, {}};
    // The content Evolution keeps, read once when the first identity needs it.
    std::optional<QByteArray> content;
    const QStringList names =
        QDir(m_sources).entryList({QStringLiteral("*.source")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = m_sources + u'/' + name;
        QByteArray before;
        KeyFile identity;
        try {
            before = readWholeFile(path);
            identity.load(before, path);
        } catch (const ReportableError& error) {
            // Evolution cannot load such a file either. It matters only where it may be the
            // identity looked for.
            if (!address.isEmpty() && before.toLower().contains(address.toLower().toUtf8())) {
                setUp = true;
                outcome.problems << error.text();
            }
            continue;
        }
        if (!identity.hasGroup(MailIdentity))
            continue;
        setUp = true;
        const QString identityAddress =
            identity.string(MailIdentity, QStringLiteral("Address")).value_or(QString());
        if (address.isEmpty() || identityAddress.trimmed().compare(address, Qt::CaseInsensitive))
            continue;

        const QString uid = signatureUid(uidOf(path));
        const QString contentPath = m_signatures + u'/' + uid;
        const QString sourcePath = m_sources + u'/' + uid + QStringLiteral(".source");
        QStringList made;  // taken away again when the identity keeps its old link
        const bool relink = identity.string(MailIdentity, QStringLiteral("SignatureUid")) != uid;
        try {
            // Found before anything is made for it: an identity that cannot take the link
            // leaves Evolution's folders as they were.
            if (relink)
                checkMailSettingsWritable(path);
            // The content first, then its source, then the link: the registry never sees
            // a link to a signature that is not all there.
            if (!QFileInfo::exists(m_signatures)) {
                if (!QDir().mkpath(m_signatures))
                    throw ReportableError(
                        EvolutionSignaturesTexts::tr("The folder \"%1\" cannot be made.")
                            .arg(shownPath(m_signatures)));
                // As evolution-data-server makes it: the user's alone.
                QFile::setPermissions(m_signatures,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            if (!content)
                content = mailSignatureCopy(signature.htmlPath, m_maker);
            writeIfChanged(contentPath, *content, made);

            KeyFile source;
            if (QFileInfo::exists(sourcePath))
                source.load(readWholeFile(sourcePath), sourcePath);
            source.setString(DataSource, QStringLiteral("DisplayName"),
                             signature.name + QStringLiteral(" (Kvarelin)"));
            source.setString(DataSource, QStringLiteral("Enabled"), QStringLiteral("true"));
            source.setString(DataSource, QStringLiteral("Parent"), QString());
            source.setString(MailSignatureGroup, QStringLiteral("MimeType"),
                             QStringLiteral("text/html"));
            writeIfChanged(sourcePath, source.data(), made);

            if (relink) {
                identity.setString(MailIdentity, QStringLiteral("SignatureUid"), uid);
                replaceMailSettings(path, before, identity.data(), path + BackupSuffix);
            }
        } catch (const ReportableError& error) {
            for (const QString& file : std::as_const(made))
                QFile::remove(file);
            outcome.problems << error.text();
            continue;
        }
        outcome.connected
            << identity.string(DataSource, QStringLiteral("DisplayName")).value_or(identityAddress);
    }
    if (!setUp)
        return std::nullopt;
    if (!outcome.connected.isEmpty())
        outcome.composesPlainText = evolutionComposesPlainText();
    return outcome;
}
