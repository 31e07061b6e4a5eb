#pragma once

#include "htmltotext.h"
#include "libreofficeconverter.h"

#include <QString>

struct TSignatureInput;

/** How a run of generate or logon writes its signature and what it tells. */
struct SignatureRunSettings
{
    /** The signature set's folder; empty: the user's signature folder. */
    QString signatureFolder;
    bool openFolder = true;
    bool connectMailClients = true;
    bool writePreview = true;
    /**
     * Says nothing when all goes well: no list of files, no word from the mail programs
     * but their problems. A logon script's run.
     */
    bool quiet = false;
};

/**
 * One signature written as a click on the window's save icon writes it, for generate and
 * logon. LibreOffice and the text page start getting ready as soon as the run exists, so
 * that they do while the directory is asked.
 */
class SignatureRun
{
public:
    /** makeFiles: whether the signature set will be written, which needs the converters. */
    explicit SignatureRun(bool makeFiles);

    /**
     * Writes the signature, prints the files written (unless quiet) and warnings about
     * them. Returns the exit status: 1 after a notice or when a mail program that has the
     * address was left without the signature, else 0.
     */
    int write(const TSignatureInput& input, const SignatureRunSettings& settings);

private:
    LibreOfficeConverter m_rtf;
    WebEnginePlainTextConverter m_plainText;
};
