#pragma once

#include <QString>

/**
 * The login of the user running the program, as the system knows it (on a machine joined
 * to a domain through SSSD possibly "ivanov@example.ru"); empty when it cannot be told.
 */
QString currentLogin();
