#include "signatureset.h"

#include "fixednotices.h"
#include "interruption.h"
#include "readfile.h"
#include "replacefile.h"
#include "signaturefolderlock.h"
#include "textbuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

SignatureFilePaths::SignatureFilePaths(const QString& folder, const QString& baseName)
    : html(folder + baseName + QStringLiteral(".htm"))
    , temporaryHtml(folder + baseName + QStringLiteral("_tmp.htm"))
    , text(folder + baseName + QStringLiteral(".txt"))
    , rtf(folder + baseName + QStringLiteral(".rtf"))
    , pictures(folder + SignaturePictures::folderName(baseName) + u'/')
{
}

QString SignatureSet::absoluteFolder(const QString& folder)
{
    QString absolute = QDir(folder).absolutePath();
    if (!absolute.endsWith(u'/'))
        absolute += u'/';
    return absolute;
}

namespace {

// The private folders' names: QTemporaryDir puts six letters in place of the Xs.
const QString StagingTemplate = QStringLiteral(".kvarelin-XXXXXX");

}  // namespace

void SignatureSet::removeLeftovers(const SignatureFolderLock& lock, const QString& folder)
{
    if (!lock.isHeld())
        return;
    const QDir signatures(folder);
    QString pattern = StagingTemplate;
    pattern.replace(u'X', u'?');
    // Six letters or digits, as QTemporaryDir puts them: the pictures' folder of a set named
    // ".kvarelin-" (".kvarelin-_files") is somebody's signature.
    static const QRegularExpression staging(QStringLiteral("^\\.kvarelin-[A-Za-z0-9]{6}$"));
    // Folders only: a link is nothing a run leaves, and the hidden files beside the set
    // (a file being replaced, the lock) are none of this.
    for (const QString& name : signatures.entryList(
             {pattern}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
        if (staging.match(name).hasMatch())
            QDir(signatures.filePath(name)).removeRecursively();
    }
}

SignatureSet::SignatureSet(const QString& folder, const QString& baseName)
    : m_folder(absoluteFolder(folder))
    , m_baseName(baseName)
    , m_paths(m_folder, baseName)
{
}

// The private folder goes with everything still in it.
SignatureSet::~SignatureSet() = default;
SignatureSet::SignatureSet(SignatureSet&&) noexcept = default;
SignatureSet& SignatureSet::operator=(SignatureSet&&) noexcept = default;

void SignatureSet::writeHtml(const TextBuffer& buffer)
{
    // A buffer that was never loaded has its links lead from the current directory.
    SignaturePictures pictures(buffer.fileName().isEmpty()
                                   ? QDir::currentPath()
                                   : QFileInfo(buffer.fileName()).absolutePath());
    writeHtml(buffer, pictures);
}

void SignatureSet::writeHtml(const TextBuffer& buffer, SignaturePictures& pictures)
{
    const PicturedHtml pictured = pictures.carry(buffer.GetText(), m_baseName);
    // A file in the way is found before anything is written, as the set is put in place
    // only at the end.
    checkReplaceable(m_paths.html);
    const QFileInfo pictureFolder(QDir::cleanPath(m_paths.pictures));
    if (!pictured.files.isEmpty() && !pictureFolder.isSymLink()) {
        if (pictureFolder.exists() && !pictureFolder.isDir())
            throw ReportableError(
                tr("Cannot create the folder \"%1\"").arg(shownPath(pictureFolder.filePath())));
        for (const PictureFile& picture : pictured.files)
            checkReplaceable(m_paths.pictures + picture.name);
    }

    if (!m_staging) {
        m_staging = std::make_unique<QTemporaryDir>(m_folder + StagingTemplate);
        if (!m_staging->isValid()) {
            const QString reason = m_staging->errorString();
            m_staging.reset();
            throw ReportableError(
                tr("Cannot create file \"%1\". %2").arg(shownPath(m_paths.html), reason));
        }
    }
    // The pictures first: the .htm never names a picture that is not there yet.
    writePictures(pictured.files);
    TextBuffer html(buffer);
    if (!pictured.files.isEmpty())
        html.SetText(pictured.html);
    writeFile(html, m_paths.html);
    state(File::Html) = State::Written;
    m_missingPictures = pictured.missing;
    writeFile(html, m_paths.temporaryHtml);
    state(File::Temporary) = State::Written;
}

void SignatureSet::writeFile(const TextBuffer& buffer, const QString& path) const
{
    try {
        buffer.Save(staged(path));
    } catch (const ReportableError& error) {
        throw ReportableError(inFolder(error.text()));
    }
}

void SignatureSet::writePictures(const QList<PictureFile>& pictures)
{
    if (pictures.isEmpty())
        return;
    const QString folder = QDir::cleanPath(staged(m_paths.pictures));
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw ReportableError(tr("Cannot create the folder \"%1\"")
                                  .arg(shownPath(QDir::cleanPath(m_paths.pictures))));
    for (const PictureFile& picture : pictures) {
        const QString path = m_paths.pictures + picture.name;
        try {
            replaceFile(staged(path), picture.bytes);
        } catch (const ReportableError& error) {
            throw ReportableError(inFolder(error.text()));
        }
        if (!m_pictureFiles.contains(path))
            m_pictureFiles << path;
    }
}

void SignatureSet::writeText(TextBuffer& buffer, PlainTextConverter& plainText)
{
    QString text;
    try {
        text = plainText.HtmlToText(buffer.GetText());
    } catch (const Interrupted&) {
        throw;
    } catch (const ReportableError& error) {
        throw PlainTextFailed(tr("The plain text could not be made: %1").arg(error.text()));
    }
    buffer.SetText(text);
    // Plain text has no character references: a letter the code page lacks is a "?".
    buffer.setKind(TextKind::PlainText);
    checkReplaceable(m_paths.text);
    if (!m_staging)
        throw ReportableError(tr("Cannot create file \"%1\". The HTML was not written first.")
                                  .arg(shownPath(m_paths.text)));
    writeFile(buffer, m_paths.text);
    state(File::Text) = State::Written;
}

QString SignatureSet::filesFailedMessage() const
{
    return FixedNotices::filesNotSaved(m_folder);
}

QString SignatureSet::filesFailedCause(const std::exception& error) const
{
    const auto* reportable = dynamic_cast<const ReportableError*>(&error);
    const QString text = reportable ? reportable->text() : QString::fromUtf8(error.what());
    if (!dynamic_cast<const PlainTextFailed*>(&error))
        return text;
    // The notice blames the folder; this step never needed more of it than the HTML did.
    return tr("%1 The folder \"%2\" is there; only the plain text \"%3\" was not written.")
        .arg(text, shownPath(m_folder), shownPath(m_paths.text));
}

QString SignatureSet::converterMissingCause(const QString& reason) const
{
    return tr("%1 The temporary copy \"%2\" is left in the folder.")
        .arg(reason, shownPath(m_paths.temporaryHtml));
}

RtfJob SignatureSet::rtfJob() const
{
    if (state(File::Temporary) == State::Absent)
        throw ReportableError(tr("No RTF file was made: the temporary copy \"%1\" could not be "
                                 "written.")
                                  .arg(shownPath(m_paths.temporaryHtml)));
    return RtfJob{staged(m_paths.temporaryHtml), staged(m_paths.rtf)};
}

void SignatureSet::acceptRtf(const RtfOutcome& outcome)
{
    if (!outcome.made) {
        m_keepTemporary = true;
        throw ReportableError(inFolder(outcome.problem));
    }
    try {
        checkReplaceable(m_paths.rtf);
    } catch (const ReportableError&) {
        m_keepTemporary = true;
        throw;
    }
    state(File::Rtf) = State::Written;
}

bool SignatureSet::filesWritten() const
{
    return state(File::Html) != State::Absent && state(File::Text) != State::Absent;
}

namespace {

// Where each file of SignatureSet::File lies, in the same order.
constexpr QString SignatureFilePaths::*FilePaths[] = {
    &SignatureFilePaths::html,
    &SignatureFilePaths::text,
    &SignatureFilePaths::rtf,
    &SignatureFilePaths::temporaryHtml,
};

}  // namespace

const QString& SignatureSet::pathOf(File file) const
{
    static_assert(std::size(FilePaths) == size_t(File::Count));
    return m_paths.*FilePaths[size_t(file)];
}

bool SignatureSet::place(File file)
{
    if (state(file) != State::Written)
        return false;
    moveIntoPlace(staged(pathOf(file)), pathOf(file));
    state(file) = State::Placed;
    return true;
}

void SignatureSet::putInPlace()
{
    placePictures();
    place(File::Html);
    if (state(File::Html) == State::Placed)
        removeUnnamedPictures();
    place(File::Text);
    // A copy an earlier run left for the user is of no use beside the RTF made now; its
    // result is of no interest either.
    if (place(File::Rtf))
        QFile::remove(m_paths.temporaryHtml);
    // The copy is kept when there is one: the converter may have lost it.
    if (m_keepTemporary && state(File::Temporary) == State::Written
        && QFileInfo::exists(staged(m_paths.temporaryHtml)))
        place(File::Temporary);
}

void SignatureSet::placePictures()
{
    if (m_placedPictures.size() == m_pictureFiles.size())
        return;
    const QString folder = QDir::cleanPath(m_paths.pictures);
    // A link standing at the folder's name is replaced by a folder, never written through.
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw ReportableError(tr("Cannot create the folder \"%1\"").arg(shownPath(folder)));
    for (const QString& path : std::as_const(m_pictureFiles)) {
        if (m_placedPictures.contains(path))
            continue;
        moveIntoPlace(staged(path), path);
        m_placedPictures << path;
    }
}

void SignatureSet::removeUnnamedPictures()
{
    if (m_unnamedPicturesRemoved)
        return;
    m_unnamedPicturesRemoved = true;
    const QString folder = QDir::cleanPath(m_paths.pictures);
    // A link at the folder's name was never made by a run; what it leads to is not ours.
    if (QFileInfo(folder).isSymLink())
        return;
    // The names SignaturePictures gives: "image" and three digits or more, an extension.
    static const QRegularExpression pictureName(
        QStringLiteral("^image[0-9]{3,}(?:\\.[a-z0-9]{1,5})?$"));
    const QDir pictures(folder);
    for (const QString& name : pictures.entryList(QDir::Files | QDir::NoSymLinks | QDir::Hidden)) {
        const QString path = m_paths.pictures + name;
        if (pictureName.match(name).hasMatch() && !m_pictureFiles.contains(path))
            QFile::remove(path);
    }
    // Only when nothing else is left in it.
    if (m_pictureFiles.isEmpty())
        QDir().rmdir(folder);
}

QString SignatureSet::staged(const QString& path) const
{
    // Every path of the set lies in the folder; its staged copy has the same name inside
    // the private folder.
    return m_staging->path() + u'/' + path.mid(m_folder.size());
}

QString SignatureSet::inFolder(const QString& text) const
{
    if (!m_staging)
        return text;
    QString named = text;
    return named.replace(QDir::toNativeSeparators(m_staging->path() + u'/'),
                         QDir::toNativeSeparators(m_folder));
}

QStringList SignatureSet::files() const
{
    QStringList files;
    for (size_t index = 0; index < size_t(File::Count); ++index) {
        const File file = File(index);
        // The converter may have taken a kept copy away since.
        if (state(file) == State::Placed
            && (file != File::Temporary || QFile::exists(pathOf(file))))
            files << pathOf(file);
    }
    return files + m_placedPictures;
}
