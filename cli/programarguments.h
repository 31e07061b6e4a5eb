#pragma once

#include <QStringList>

/**
 * The program's arguments as text, the program's path first, read from main()'s argv
 * rather than from Qt, which takes its own options (-platform, -display, --name...) out of
 * what it is given. Arguments are UTF-8, as Qt encodes file names on Linux. Throws UsageError
 * for an argument that is not UTF-8 text, showing its bytes, so that a value is refused
 * instead of being turned into replacement characters.
 */
QStringList programArguments(int argc, const char* const* argv);
