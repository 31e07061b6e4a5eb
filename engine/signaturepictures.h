#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

/** A picture on this computer that the signature names but could not take along. */
struct MissingPicture
{
    QString reference;  // as the HTML writes it
    QString path;       // the file it names, absolute
    QString problem;    // why it could not be read, in the system's words
};

/** A picture to write into a signature's picture folder. */
struct PictureFile
{
    QString name;  // inside the picture folder: "image001.png" and on
    QByteArray bytes;
};

/** The HTML of a signature made to carry its local pictures along. */
struct PicturedHtml
{
    /** The HTML, each local picture it shows now named inside the picture folder. */
    QString html;
    /** What to write into the picture folder, in the order the HTML first shows them. */
    QList<PictureFile> files;
    /** The local pictures that could not be read, once each; their references stay. */
    QList<MissingPicture> missing;
};

/**
 * The pictures on this computer that an HTML signature shows (<img src>, the background
 * attribute of any element, and the VML <v:imagedata src> that Outlook writes inside its
 * conditional comments), gathered so that the signature takes them into a folder beside
 * it: "<Base>_files/image001.png" and on, the layout Outlook gives a signature with
 * pictures. A relative reference leads from the template's folder; absolute paths and
 * file: URLs are taken as they are; http:, https:, data: and every other address stay as
 * written, and so does everything in a template with a <base> element, whose address
 * decides where its links lead. Only pictures are taken (PNG, JPEG, GIF, BMP, WebP, TIFF,
 * icons, SVG, Windows metafiles): any other file is treated as missing, so that a template
 * cannot have a key or a password file copied beside a signature that is sent to others.
 * Each picture is read once, however many signatures take it.
 */
class SignaturePictures
{
public:
    /** Relative references lead from the folder. */
    explicit SignaturePictures(QString templateFolder);

    /** The folder beside "<baseName>.htm" that holds its pictures: "<baseName>_files". */
    static QString folderName(const QString& baseName);

    /**
     * The signature's HTML with every local picture it shows named inside
     * folderName(baseName), the pictures to write there, and those that could not be read.
     * HTML that shows no local picture comes back as it is.
     */
    PicturedHtml carry(const QString& html, const QString& baseName);

    /**
     * The HTML with each local picture it shows inside it: every <img src> and background
     * attribute that names a picture on this computer (relative ones lead from the folder)
     * becomes a data: URL in the form Thunderbird gives the pictures of a signature file,
     * "data:image/png;filename=image001.png;base64,...". It is what a mail program needs
     * that puts the signature's text into a message, away from the signature's folder.
     * Everything else stays as written: pictures that cannot be read or are no pictures,
     * other computers' addresses, Outlook's VML in conditional comments (which only Outlook
     * shows, and Outlook shows no data: URL), and all of HTML with a <base> element.
     */
    static QString embedded(const QString& html, const QString& folder);

private:
    struct Picture
    {
        QByteArray bytes;
        QString problem;  // empty when it was read
    };
    const Picture& picture(const QString& path);

    QString m_templateFolder;
    QHash<QString, Picture> m_pictures;  // by absolute path
};
