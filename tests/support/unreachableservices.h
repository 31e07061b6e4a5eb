#pragma once

#include "signatureservices.h"

#include <QTest>

/** Services for runs without the signature set: reaching any of them fails the test. */
class UnreachableServices
    : public PlainTextConverter
    , public RtfConverter
    , public FolderOpener
{
public:
    QString HtmlToText(const QString&) override { return fail(), QString(); }
    QList<RtfOutcome> convertToRtf(const QList<RtfJob>&) override
    {
        return fail(), QList<RtfOutcome>();
    }
    void openFolder(const QString&) override { fail(); }

    SignatureServices services{*this, *this, *this};

private:
    static void fail() { QFAIL("the signature set was touched although it was not asked for"); }
};
