#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

/** Turns HTML into the rendered plain text of its body. Throws ReportableError. */
class PlainTextConverter
{
public:
    virtual ~PlainTextConverter() = default;
    virtual QString HtmlToText(const QString& html) = 0;
};

/** Raised when the word processor cannot be found or started at all. */
class WordProcessorUnavailable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** One HTML file to turn into an RTF file at an exact path. */
struct RtfJob
{
    QString htmlPath;
    QString rtfPath;
};

/**
 * The word processor that renders an HTML file as RTF: open the file, save it as Rich
 * Text Format at the given path, close.
 */
class RtfConverter
{
public:
    virtual ~RtfConverter() = default;
    /**
     * Converts every job, in one session of the word processor where it can.
     * Throws WordProcessorUnavailable when the word processor cannot be started, and
     * ReportableError, with the word processor's own description, when a conversion fails.
     */
    virtual void ConvertToRtf(const QList<RtfJob>& jobs) = 0;
};

/** Shows a folder to the user in the desktop's file manager; failures are ignored. */
class FolderOpener
{
public:
    virtual ~FolderOpener() = default;
    virtual void OpenFolder(const QString& folder) = 0;
};

/** The platform pieces that writing the signature set needs. */
struct SignatureServices
{
    PlainTextConverter& plainText;
    RtfConverter& rtf;
    FolderOpener& folderOpener;
};
