#pragma once

#include <QByteArray>
#include <QString>

class PastedSignatureMaker;

/**
 * The signature as a mail program keeps its own copy of it: the form mail programs paste
 * (see PastedSignatureMaker), made of the set's HTML file as it was written (see
 * TextBuffer::Load), with the local pictures it shows inside as data: URLs
 * (SignaturePictures::embedded), since a picture named relative to the set's file shows
 * nothing in a message and is not sent along. In UTF-8 without a byte-order mark, and with
 * no charset declaration that could say otherwise. Throws ReportableError when the file
 * cannot be read or the form cannot be made.
 */
QByteArray mailSignatureCopy(const QString& htmlPath, PastedSignatureMaker& maker);
