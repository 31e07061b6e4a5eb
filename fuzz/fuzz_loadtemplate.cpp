// Loads fuzzed bytes as a template file, under a UTF-8 and under a Windows-1251 system code
// page, saves the buffer and loads the saved file again: the text must come back.

#include "codepage.h"
#include "fuzzcheck.h"
#include "reportableerror.h"
#include "textbuffer.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// One folder for the whole run: making one per input would cost more than the load.
const QTemporaryDir& workFolder()
{
    static const QTemporaryDir folder;
    fuzzCheck(folder.isValid(), "the fuzzer's temporary folder can be made");
    return folder;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    fuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                  && file.write(bytes) == bytes.size() && file.flush(),
              "the fuzzer's input file can be written");
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    fuzzCheck(file.open(QIODevice::ReadOnly), "the saved file can be read back");
    return file.readAll();
}

bool startsWithUnicodeMark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
           || bytes.startsWith("\xFE\xFF");
}

// Whether the reloaded lines are the loaded ones. A template's text is HTML, so a file
// saved in a legacy code page holds a numeric character reference for a character the code
// page lacks; the only such character its own decoding gives is the replacement character
// for a byte it has no letter for.
bool sameText(const QStringList& loaded, const QStringList& reloaded, bool legacyBytes)
{
    const QString reference = QStringLiteral("&#65533;");
    if (loaded.size() != reloaded.size())
        return false;
    for (qsizetype line = 0; line < loaded.size(); ++line) {
        const QString& before = loaded[line];
        const QString& after = reloaded[line];
        qsizetype j = 0;
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (j < after.size() && before[i] == after[j]) {
                ++j;
            } else if (legacyBytes && before[i] == QChar::ReplacementCharacter
                       && QStringView(after).sliced(j).startsWith(reference)) {
                j += reference.size();
            } else {
                return false;
            }
        }
        if (j != after.size())
            return false;
    }
    return true;
}

void roundTrip(const QString& templatePath, const CodePage& codePage)
{
    TextBuffer loaded(codePage);
    try {
        loaded.Load(templatePath);
    } catch (const ReportableError&) {
        return;  // a refused template: there is nothing to write
    }

    const QString savedPath = workFolder().filePath(QStringLiteral("saved.htm"));
    try {
        loaded.Save(savedPath);
    } catch (const ReportableError& error) {
        fuzzCheck(false, "Save of a loaded buffer into a writable folder succeeds");
    }

    TextBuffer reloaded(codePage);
    try {
        reloaded.Load(savedPath);
    } catch (const ReportableError&) {
        fuzzCheck(false, "a file Save wrote loads again");
    }
    const bool legacyBytes = !startsWithUnicodeMark(readFile(savedPath));
    fuzzCheck(sameText(loaded.lines(), reloaded.lines(), legacyBytes),
              "the saved file loads as the same lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CodePage utf8 = CodePage::fromName("UTF-8");
    static const CodePage windows1251 = CodePage::fromName("windows-1251");

    const QString templatePath = workFolder().filePath(QStringLiteral("template.htm"));
    writeFile(templatePath, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    roundTrip(templatePath, utf8);
    roundTrip(templatePath, windows1251);
    return 0;
}
