#pragma once

#include "textbuffer.h"

#include <QString>

/**
 * A written signature as a mail program keeps it: mail programs put the signature's text
 * into the message they compose, where a picture named relative to the signature's file
 * shows nothing and is not sent along, so the copy has its pictures inside it.
 */
struct MailSignatureCopy
{
    /** The signature's HTML with its local pictures inside, in the file's encoding. */
    TextBuffer html;
    /** Whether some picture was taken inside, so that the copy differs from the file. */
    bool picturesInside = false;
};

/**
 * Reads the signature's HTML file as it was written (see TextBuffer::Load) and takes the
 * local pictures it shows inside (SignaturePictures::embedded). Throws ReportableError
 * when the file cannot be read.
 */
MailSignatureCopy readMailSignatureCopy(const QString& htmlPath);
