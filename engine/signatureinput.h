#pragma once

#include <QString>

/** What one run reads from the window at the moment of the click. */
struct TSignatureInput
{
    QString TemplateName;
    QString FullName;
    QString Position;
    QString Email;
    QString InternalNumber;  // 3 characters, a digit or a space each
    QString Mobile;          // 16 characters, "+7 ddd ddd dd dd" with spaces for gaps
    QString ExtraMobile;     // same form as Mobile
    bool ExtraMobileOn = false;
    bool MakeFiles = false;
};
