#pragma once

#include "lv2/UridMapper.h"

#include <lv2/atom/forge.h>

#include <cstdint>
#include <utility>
#include <vector>

/** Memory behind one atom-sequence port. As an input it carries patch:Set
    messages to the plug-in; as an output it offers all its space to the
    plug-in and reads back the patch:Set messages the plug-in wrote. */
class AtomSequenceBuffer
{
public:
    using PatchSet = std::pair<LV2_URID, float>;

    AtomSequenceBuffer (UridMapper& mapper, size_t capacityInBytes);

    void* data() { return storage.data(); }

    void writePatchSets (const std::vector<PatchSet>& messages);
    void offerAsOutputSpace();
    std::vector<PatchSet> readPatchSets() const;

private:
    // 64-bit elements keep the atoms 8-byte aligned, as LV2 requires.
    std::vector<uint64_t> storage;
    LV2_Atom_Forge forge;
    LV2_URID sequenceType, chunkType, objectType, floatType, patchSet, patchProperty, patchValue;
};
