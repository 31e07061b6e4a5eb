#pragma once

#include <QString>

/**
 * The name the directory knows a login by: SSSD on a machine joined to a domain may give
 * "ivanov@example.ru" or "EXAMPLE\ivanov" where sAMAccountName holds "ivanov".
 */
QString accountName(const QString& login);
