#include "signatureset.h"

#include "readfile.h"
#include "textbuffer.h"

#include <QFile>

SignatureFilePaths::SignatureFilePaths(const QString& folder, const QString& baseName)
    : html(folder + baseName + QStringLiteral(".htm"))
    , temporaryHtml(folder + baseName + QStringLiteral("_tmp.htm"))
    , text(folder + baseName + QStringLiteral(".txt"))
    , rtf(folder + baseName + QStringLiteral(".rtf"))
{
}

SignatureSet::SignatureSet(const QString& folder, const QString& baseName)
    : m_folder(folder)
    , m_paths(folder, baseName)
{
}

void SignatureSet::writeHtml(const TextBuffer& buffer)
{
    buffer.Save(m_paths.html);
    m_htmlWritten = true;
    buffer.Save(m_paths.temporaryHtml);
    m_temporaryWritten = true;
}

void SignatureSet::writeText(TextBuffer& buffer, PlainTextConverter& plainText)
{
    buffer.SetText(plainText.HtmlToText(buffer.GetText()));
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
    return files;
}
