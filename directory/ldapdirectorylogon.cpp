/*
 * Maps the two ways a server explains a refused bind, a diagnostic text and a password policy
 * number, to one LogonRefusal. Neither function keeps state or fails: what they do not recognise
 * becomes Unknown.
 */
#include "ldapdirectorylogon.h"

#include <QRegularExpression>

#include <ldap.h>

LogonRefusal logonRefusalInDiagnostic(const QString& diagnostic)
{
    // The Windows error behind the refusal, in hexadecimal; "data 0" when there is none.
    static const QRegularExpression data(
        QStringLiteral("AcceptSecurityContext error, data ([0-9a-f]+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = data.match(diagnostic);
    if (!match.hasMatch())
        return LogonRefusal::Unknown;
    // The digits are read as hexadecimal, so "data 52e" gives 0x52e and WrongNameOrPassword. A
    // number too large for 32 bits converts to 0, which falls to the default just as "data 0"
    // does; ok is therefore not consulted.
    bool ok = false;
    switch (match.captured(1).toUInt(&ok, 16)) {
    case 0x525: return LogonRefusal::NoSuchAccount;
    case 0x52e: return LogonRefusal::WrongNameOrPassword;
    case 0x530: return LogonRefusal::OutsideLogonHours;
    case 0x531: return LogonRefusal::WrongWorkstation;
    case 0x532: return LogonRefusal::PasswordExpired;
    case 0x533: return LogonRefusal::AccountDisabled;
    case 0x701: return LogonRefusal::AccountExpired;
    case 0x773: return LogonRefusal::PasswordMustChange;
    case 0x775: return LogonRefusal::AccountLocked;
    default: return LogonRefusal::Unknown;
    }
}

LogonRefusal logonRefusalOfPasswordPolicy(int error)
{
    switch (error) {
    case PP_passwordExpired: return LogonRefusal::PasswordExpired;
    case PP_accountLocked: return LogonRefusal::AccountLocked;
    case PP_changeAfterReset: return LogonRefusal::PasswordMustChange;
    default: return LogonRefusal::Unknown;
    }
}
