#pragma once

#include "neural/MalformedModelDocument.h"

#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <cstddef>

/** Reads model documents with bounds on what one may cost and hold.

    Every document this plug-in ships is about 160 kB, three levels deep, with
    weights under 2,100 in magnitude (Type D's network, wired rather than
    trained, has the largest); the bounds sit far beyond that. A document
    beyond them is refused with MalformedModelDocument: one too large before it
    is read at all, one too deep or with too many values as soon as the parser
    reaches the point where it breaks the bound. */
struct ModelDocumentParser
{
    static constexpr std::size_t maximumBytes = 16 * 1024 * 1024;
    static constexpr int maximumDepth = 64;
    static constexpr int maximumValues = 1 << 20;

    /** No number in a document may be larger than this in magnitude: far beyond
        any trained weight, and small enough that no sum inside a network of
        40 units can overflow, so a loaded network's output stays finite. */
    static constexpr double maximumMagnitude = 1.0e6;

    /** Parses the block's bytes as JSON (no comments, nothing but white space
        after the root). Syntax errors surface as the JSON library's
        parse_error; the bounds above as MalformedModelDocument. */
    static nlohmann::json parse (const juce::MemoryBlock& document);

    /** The number of network inputs the document names at
        "/model_data/input_size", converted as the JSON library converts to int
        (numbers truncated toward zero, true gives 1). Anything but 1, 2 or 3,
        and a missing entry, is refused with MalformedModelDocument; a value
        that is not a number or a boolean with the library's type_error. */
    static int inputSize (const nlohmann::json& root);
};
