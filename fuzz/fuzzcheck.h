#pragma once

/**
 * Stops the fuzzer with a crash it keeps the input of when a property of the code under
 * test does not hold; the message says which one.
 */
void fuzzCheck(bool holds, const char* property);
