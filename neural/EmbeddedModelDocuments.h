#pragma once

#include <array>
#include <cstddef>

/** A model document compiled into the plug-in, and the bank slot it fills
    (the same slot in both channels' banks). */
struct EmbeddedModelDocument
{
    const char* fileName;
    const void* data;
    std::size_t size;
    int slot;
};

/** The eight Types' documents: Type n (A = 0) fills slot 41 + n. Every other
    slot holds no document and passes audio through unchanged. */
const std::array<EmbeddedModelDocument, 8>& embeddedModelDocuments();
