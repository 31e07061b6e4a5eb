// Carries the local pictures of fuzzed HTML (UTF-8) into a signature's picture folder, from
// a template folder that holds one picture, logo.png: whatever the markup, the pictures to
// write are named as Outlook names them, and HTML whose pictures stay where they are comes
// back unchanged. Taking the pictures inside the HTML, as mail programs get it, changes only
// pictures and is done once for all: what is inside is no local picture any more.

#include "fuzzcheck.h"
#include "signaturepictures.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// One folder for the whole run: making one per input would cost more than the carrying.
const QTemporaryDir& templateFolder()
{
    static const QTemporaryDir folder;
    static const bool written = [] {
        QFile logo(folder.filePath(QStringLiteral("logo.png")));
        return logo.open(QIODevice::WriteOnly) && logo.write("\x89PNG\r\n\x1A\n logo") == 13;
    }();
    fuzzCheck(folder.isValid() && written, "the fuzzer's template folder can be made");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QRegularExpression pictureName(
        QStringLiteral("^image[0-9]{3}(\\.[a-z0-9]{1,5})?$"));
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    SignaturePictures pictures(templateFolder().path());
    const PicturedHtml result = pictures.carry(html, QStringLiteral("Base"));

    fuzzCheck(!result.files.isEmpty() || result.html == html,
              "HTML without a picture to copy comes back unchanged");
    QSet<QString> names;
    for (qsizetype i = 0; i < result.files.size(); ++i) {
        const QString& name = result.files[i].name;
        fuzzCheck(pictureName.match(name).hasMatch(), "a picture is named image001.png and on");
        fuzzCheck(name.startsWith(QStringLiteral("image%1").arg(i + 1, 3, 10, QChar(u'0'))),
                  "pictures are numbered in the order they are first shown");
        names.insert(name);
        fuzzCheck(result.html.contains(QStringLiteral("\"Base_files/") + name + u'"'),
                  "the HTML names every picture written for it");
    }
    fuzzCheck(names.size() == result.files.size(), "each picture is written once");
    for (const MissingPicture& missing : result.missing)
        fuzzCheck(!missing.problem.isEmpty(), "a missing picture says why");

    const QString inside = SignaturePictures::embedded(html, templateFolder().path());
    fuzzCheck(inside == html || inside.contains(QStringLiteral("\"data:image/")),
              "what changes is a picture taken inside");
    fuzzCheck(SignaturePictures::embedded(inside, templateFolder().path()) == inside,
              "pictures inside the HTML are taken inside once");
    return 0;
}
