#pragma once

#include "reportableerror.h"

/**
 * A command line the program cannot act on: an unknown or malformed option, a missing
 * argument, an input file of the wrong shape. main() reports it with exit code 2, where
 * a failed run (ReportableError) gives 1.
 */
class UsageError : public ReportableError
{
public:
    using ReportableError::ReportableError;
};
