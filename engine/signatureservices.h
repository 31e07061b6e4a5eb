#pragma once

#include "reportableerror.h"

class MailClients;

#include <QList>
#include <QString>

/** Turns HTML into the rendered plain text of its body. Throws ReportableError. */
class PlainTextConverter
{
public:
    virtual ~PlainTextConverter() = default;
    virtual QString HtmlToText(const QString& html) = 0;
};

/** The word processor cannot be found or started at all: no job of the call was tried. */
class WordProcessorUnavailable : public ReportableError
{
public:
    using ReportableError::ReportableError;
};

/** One HTML file to turn into an RTF file at an exact path. */
struct RtfJob
{
    QString htmlPath;
    QString rtfPath;
};

/** What became of one RtfJob. */
struct RtfOutcome
{
    /** The RTF file stands at the job's rtfPath, replaced in one step. */
    bool made = false;
    /** When not made: the word processor's own description of what went wrong. */
    QString problem;

    static RtfOutcome success() { return {true, {}}; }
    static RtfOutcome failure(const QString& problem) { return {false, problem}; }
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
     * Converts every job and answers each with its own outcome, in the jobs' order: one
     * file that fails does not keep the others from being made. Throws
     * WordProcessorUnavailable when the word processor cannot be started.
     */
    virtual QList<RtfOutcome> convertToRtf(const QList<RtfJob>& jobs) = 0;
};

/** Shows a folder to the user in the desktop's file manager; failures are ignored. */
class FolderOpener
{
public:
    virtual ~FolderOpener() = default;
    virtual void openFolder(const QString& folder) = 0;
};

/** The platform pieces that writing the signature set needs. */
struct SignatureServices
{
    PlainTextConverter& plainText;
    RtfConverter& rtf;
    FolderOpener& folderOpener;
    /** The user's mail programs, given the set once it is written; none: left alone. */
    MailClients* mailClients = nullptr;
};
