#pragma once

#include <QString>

/** True when the process runs with the operating system's unrestricted rights (root). */
bool runningAsSuperUser();

/** The superuser's own home folder, as the system's user list has it. */
QString superUserHome();
