#pragma once

#include <cstddef>

/** Checks that a state block is a well-formed value-tree stream before the
    framework reads it.

    The framework's reader trusts the counts and sizes it finds: a damaged or
    hostile block (a host's corrupt session, a truncated preset file) can make it
    reserve gigabytes or loop billions of times. A block passes only if every
    count and size fits in the bytes that remain and nesting stays shallow, so
    reading it costs memory and time in proportion to its size. Blocks written by
    getStateInformation always pass.
*/
bool isWellFormedStateBlock (const void* data, std::size_t numBytes);
