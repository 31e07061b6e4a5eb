#include "fuzzcheck.h"

#include <cstdio>

void fuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "Property violated: %s\n", property);
    std::fflush(stderr);
    // A trap, not abort(): it works the same with and without the sanitizers' handlers.
    __builtin_trap();
}
