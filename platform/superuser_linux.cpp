#include "superuser.h"

#include <unistd.h>

bool RunningAsSuperUser()
{
    return ::geteuid() == 0;
}
