#pragma once

/** True when the process runs with the operating system's unrestricted rights (root). */
bool runningAsSuperUser();
