#include "signaturefiles.h"

#include "signaturehost.h"
#include "signatureservices.h"
#include "textbuffer.h"

#include <QFile>
#include <QUrl>

SignatureFilePaths::SignatureFilePaths(const QString& folder, const QString& baseName)
    : html(folder + baseName + QStringLiteral(".htm"))
    , temporaryHtml(folder + baseName + QStringLiteral("_tmp.htm"))
    , text(folder + baseName + QStringLiteral(".txt"))
    , rtf(folder + baseName + QStringLiteral(".rtf"))
{
}

QStringList MakeSignatureFiles(TextBuffer& buffer, const QString& SignatureFolder,
                               const QString& BaseName, SignatureHost& host,
                               SignatureServices& services)
{
    const SignatureFilePaths paths(SignatureFolder, BaseName);

    QStringList written;
    bool temporaryWritten = false;

    // The files: any failure here ends this stage with one message; what was written stays.
    try {
        buffer.Save(paths.html);
        written << paths.html;
        buffer.Save(paths.temporaryHtml);
        temporaryWritten = true;
        buffer.SetText(services.plainText.HtmlToText(buffer.GetText()));
        buffer.Save(paths.text);
        written << paths.text;
        host.Navigate(QUrl::fromLocalFile(paths.html));
    } catch (const std::exception&) {
        host.ShowNotice(QStringLiteral("Ошибка сохранения, возможно папка") + SignatureFolder
                        + QStringLiteral(" не существует!"));
    }

    // The RTF, whether the files above were written or not. A converter that cannot be
    // started is a notice; one that fails converting ends the run with its own error.
    try {
        services.rtf.ConvertToRtf({RtfJob{paths.temporaryHtml, paths.rtf}});
    } catch (const WordProcessorUnavailable&) {
        host.ShowNotice(QStringLiteral("Не могу запустить MS Word"));
        if (temporaryWritten)
            written << paths.temporaryHtml;  // left for the user, as no RTF could be made
        return written;
    }
    written << paths.rtf;
    QFile::remove(paths.temporaryHtml);  // its result is of no interest: the set is complete
    services.folderOpener.OpenFolder(SignatureFolder);
    return written;
}
