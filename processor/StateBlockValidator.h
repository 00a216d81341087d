#pragma once

#include <cstddef>

/** Bounds on a state block, far beyond any state this plug-in writes (about
    1.1 kB: a root, 24 parameter nodes, 50 properties), small enough that
    loading any block within them takes a few milliseconds and a few hundred
    kilobytes of memory (the costliest are measured in StateBlockBenchmark). */
struct StateBlockLimits
{
    static constexpr std::size_t maximumBytes = 64 * 1024;
    static constexpr int maximumNodes = 1024;
    static constexpr int maximumProperties = 4096; // all nodes together
    static constexpr int maximumValues = 8192;     // property values and array elements
    static constexpr int maximumDepth = 16;        // nested nodes and arrays
};

/** Checks that a state block is a well-formed value-tree stream before the
    framework reads it.

    The framework's reader trusts the counts and sizes it finds: a damaged or
    hostile block (a host's corrupt session, a truncated preset file) can make it
    reserve gigabytes or loop billions of times. A block passes only if

    - every count and size fits in the bytes that remain, and the block stays
      within StateBlockLimits, so reading it costs little memory and time;
    - every node type, property name and text value is valid UTF-8 (shortest
      forms only) with no NUL inside: the framework keeps names in one pool
      shared by every instance in the process, and it decodes malformed text
      into strings that do not survive being written and read again;
    - every "id" property is text (the parameter tree turns each node's "id"
      into text, which for some numbers is undefined behaviour);
    - every floating-point number is finite.

    Blocks written by getStateInformation always pass.
*/
bool isWellFormedStateBlock (const void* data, std::size_t numBytes);
