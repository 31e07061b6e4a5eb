// Looks over fuzzed bytes as a written signature file, as HTML and as plain text, under a
// UTF-8 and under a Windows-1251 system code page.

#include "codepage.h"
#include "fuzzcheck.h"
#include "reportableerror.h"
#include "signaturecheck.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

bool namesOneOf(const QString& problem, const QStringList& labels)
{
    for (const QString& label : labels) {
        if (problem.contains(u'"' + label + u'"'))
            return true;
    }
    return false;
}

void check(QByteArrayView bytes, bool isHtml, const CodePage& codePage)
{
    QStringList problems;
    try {
        problems = checkSignatureBytes(bytes, isHtml, codePage);
    } catch (const ReportableError&) {
        return;
    }
    const QString text = decodeWrittenText(bytes, codePage);
    const QStringList declared = declaredCharsets(text);
    const QStringList left = leftoverPlaceholders(text);
    for (const QString& problem : problems) {
        if (problem.contains(QStringLiteral("charset"))) {
            fuzzCheck(isHtml, "only an HTML file has charset problems");
            fuzzCheck(namesOneOf(problem, declared),
                      "a charset problem names a label the HTML declares");
        } else {
            fuzzCheck(!left.isEmpty(), "a placeholder problem comes with a placeholder left");
        }
    }
    fuzzCheck(problems.size() <= 1 + (isHtml ? declared.size() : 0),
              "one sentence for the placeholders, one per disagreeing label");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const CodePage utf8 = CodePage::fromName("UTF-8");
    static const CodePage windows1251 = CodePage::fromName("windows-1251");

    const QByteArrayView bytes(data, qsizetype(size));
    for (const CodePage* codePage : {&utf8, &windows1251}) {
        check(bytes, true, *codePage);
        check(bytes, false, *codePage);
    }
    return 0;
}
