#pragma once

#include <QString>

/** Why a directory refused a logon, as far as the server tells. */
enum class LogonRefusal {
    Unknown,
    NoSuchAccount,
    WrongNameOrPassword,
    OutsideLogonHours,
    WrongWorkstation,
    PasswordExpired,
    AccountDisabled,
    AccountExpired,
    PasswordMustChange,
    AccountLocked,
};

/**
 * The reason in the diagnostic message Active Directory (and Samba AD) gives with a refused
 * bind, "80090308: LdapErr: DSID-0C09044E, comment: AcceptSecurityContext error, data 775,
 * v4563": the code after "data" names the account's state (525 no such account, 52e wrong
 * name or password, which a name of no account gets as well, 530 logon hours, 531
 * workstation, 532 password expired, 533 disabled, 701 account expired, 773 password must
 * change, 775 locked out). Unknown for any other message.
 */
LogonRefusal logonRefusalInDiagnostic(const QString& diagnostic);

/**
 * The reason slapd's password policy gives in its response control (LDAPPasswordPolicyError:
 * 0 password expired, 1 account locked, 2 password must change after a reset). Unknown for
 * another value, PP_noError among them.
 */
LogonRefusal logonRefusalOfPasswordPolicy(int error);
