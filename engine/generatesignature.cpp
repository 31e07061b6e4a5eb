#include "generatesignature.h"

#include "filltemplate.h"
#include "reportableerror.h"
#include "signaturefiles.h"
#include "signaturefolderlock.h"
#include "signaturehost.h"
#include "signatureinput.h"
#include "signatureset.h"
#include "textbuffer.h"
#include "translit.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString LongestSuffix = QStringLiteral("_tmp.htm");
constexpr qsizetype MaxFileNameBytes = 255;

}  // namespace

QString SignatureFolder()
{
    // An unset variable reads as the empty string; the folder is then "/Microsoft/Signatures/".
    const QString sep = QDir::separator();
    return qEnvironmentVariable("APPDATA") + sep + QStringLiteral("Microsoft") + sep
           + QStringLiteral("Signatures") + sep;
}

QString baseNameFor(const QString& fullName)
{
    // A name of spaces is not empty: it gives underscores.
    return fullName.isEmpty() ? QStringLiteral("DefaultSign") : Translit(fullName);
}

void checkBaseName(const QString& baseName)
{
    // Translit copies every character it does not know, so a typed slash would otherwise
    // send the files into another folder.
    if (baseName.contains(u'/') || baseName.contains(u'\\') || baseName == QStringLiteral(".")
        || baseName == QStringLiteral(".."))
        throw ReportableError(
            QStringLiteral("Из ФИО получается недопустимое имя файла подписи \"%1\": "
                           "оно не может содержать \"/\" или \"\\\" и не может быть "
                           "\".\" или \"..\"")
                .arg(baseName));
    // Only hard and soft signs transliterate to nothing, which would make hidden files
    // named ".htm" and ".txt".
    if (baseName.isEmpty())
        throw ReportableError(QStringLiteral("Из ФИО не получается имя файла подписи: в нём нет "
                                             "ни одной буквы, кроме «ъ» и «ь»"));
    // File systems take at most 255 bytes a name; the longest name a set uses is the
    // temporary copy's.
    const qsizetype bytes = (baseName + LongestSuffix).toUtf8().size();
    if (bytes > MaxFileNameBytes)
        throw ReportableError(QStringLiteral("Из ФИО получается слишком длинное имя файла подписи: "
                                             "%1 байт вместе с \"%2\", а допустимо не больше %3")
                                  .arg(bytes)
                                  .arg(LongestSuffix)
                                  .arg(MaxFileNameBytes));
}

void checkNotTemplate(const QString& templateName, const QStringList& targets)
{
    const QString templatePath = QFileInfo(templateName).canonicalFilePath();
    for (const QString& target : targets) {
        if (!templatePath.isEmpty() && QFileInfo(target).canonicalFilePath() == templatePath)
            throw ReportableError(
                QStringLiteral("Файл подписи \"%1\" совпадает с шаблоном: шаблон не перезаписан")
                    .arg(QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())));
    }
}

QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services)
{
    return GenerateSignature(input, host, services, SignatureFolder());
}

QStringList GenerateSignature(const TSignatureInput& input, SignatureHost& host,
                              SignatureServices& services, const QString& folder)
{

    TextBuffer buffer;
    buffer.Load(input.TemplateName);
    FillTemplate(buffer, input.FullName, input.Position, input.Email, input.InternalNumber,
                 input.Mobile, input.ExtraMobile, input.ExtraMobileOn);

    const QString baseName = baseNameFor(input.FullName);
    checkBaseName(baseName);
    const QString previewPath = QDir::current().absoluteFilePath(baseName + QStringLiteral(".htm"));
    QStringList targets{previewPath};
    if (input.MakeFiles) {
        const SignatureFilePaths set(folder, baseName);
        targets << set.html << set.temporaryHtml << set.text << set.rtf;
    }
    checkNotTemplate(input.TemplateName, targets);

    QStringList written;
    try {
        buffer.Save(previewPath);
        written << previewPath;
    } catch (const std::exception&) {
        host.ShowNotice(QStringLiteral("Ошибка записи временного файла!"));
    }
    // The pane shows the copy just written (or the browser's page when there is none).
    host.Navigate(QUrl::fromLocalFile(previewPath));

    if (input.MakeFiles) {
        const SignatureFolderLock lock(folder);
        written << MakeSignatureFiles(buffer, folder, baseName, host, services);
    }
    return written;
}
