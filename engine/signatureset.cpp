#include "signatureset.h"

#include "readfile.h"
#include "replacefile.h"
#include "textbuffer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

SignatureFilePaths::SignatureFilePaths(const QString& folder, const QString& baseName)
    : html(folder + baseName + QStringLiteral(".htm"))
    , temporaryHtml(folder + baseName + QStringLiteral("_tmp.htm"))
    , text(folder + baseName + QStringLiteral(".txt"))
    , rtf(folder + baseName + QStringLiteral(".rtf"))
    , pictures(folder + SignaturePictures::folderName(baseName) + u'/')
{
}

SignatureSet::SignatureSet(const QString& folder, const QString& baseName)
    : m_folder(folder)
    , m_baseName(baseName)
    , m_paths(folder, baseName)
{
}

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
    // The pictures first: the .htm never names a picture that is not there yet.
    writePictures(pictured.files);
    TextBuffer html(buffer);
    if (!pictured.files.isEmpty())
        html.SetText(pictured.html);
    html.Save(m_paths.html);
    m_htmlWritten = true;
    m_missingPictures = pictured.missing;
    html.Save(m_paths.temporaryHtml);
    m_temporaryWritten = true;
}

void SignatureSet::writePictures(const QList<PictureFile>& pictures)
{
    if (pictures.isEmpty())
        return;
    const QString folder = QDir::cleanPath(m_paths.pictures);
    // A link standing at the folder's name is replaced by a folder, never written through.
    if (QFileInfo(folder).isSymLink())
        QFile::remove(folder);
    if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
        throw ReportableError(
            QCoreApplication::translate("SignatureSet", "Cannot create the folder \"%1\"")
                .arg(shownPath(folder)));
    for (const PictureFile& picture : pictures) {
        const QString path = m_paths.pictures + picture.name;
        replaceFile(path, picture.bytes);
        if (!m_pictureFiles.contains(path))
            m_pictureFiles << path;
    }
}

void SignatureSet::writeText(TextBuffer& buffer, PlainTextConverter& plainText)
{
    buffer.SetText(plainText.HtmlToText(buffer.GetText()));
    // Plain text has no character references: a letter the code page lacks is a "?".
    buffer.setKind(TextKind::PlainText);
    buffer.Save(m_paths.text);
    m_textWritten = true;
}

QString SignatureSet::filesFailedMessage() const
{
    return QStringLiteral("Ошибка сохранения, возможно папка") + m_folder
           + QStringLiteral(" не существует!");
}

QString SignatureSet::converterMissingMessage()
{
    return QStringLiteral("Не могу запустить MS Word");
}

RtfJob SignatureSet::rtfJob() const
{
    if (!m_temporaryWritten)
        throw ReportableError(QStringLiteral("Файл RTF не создан: временную копию \"%1\" "
                                             "записать не удалось")
                                  .arg(shownPath(m_paths.temporaryHtml)));
    return RtfJob{m_paths.temporaryHtml, m_paths.rtf};
}

void SignatureSet::acceptRtf(const RtfOutcome& outcome)
{
    if (!outcome.made)
        throw ReportableError(outcome.problem);
    m_rtfMade = true;
    // Its result is of no interest: the set is complete either way.
    QFile::remove(m_paths.temporaryHtml);
    m_temporaryWritten = false;
}

QStringList SignatureSet::files() const
{
    QStringList files;
    if (m_htmlWritten)
        files << m_paths.html;
    if (m_textWritten)
        files << m_paths.text;
    if (m_rtfMade)
        files << m_paths.rtf;
    if (m_temporaryWritten && QFile::exists(m_paths.temporaryHtml))
        files << m_paths.temporaryHtml;
    return files + m_pictureFiles;
}
