/*
 * Builds and reads the atom sequence behind one LV2 port, kept in a block of 64-bit words. The
 * constructor maps every URID it needs and writes an empty sequence, so an input port holds a
 * valid sequence before the first run. For input, writePatchSets rewrites the whole buffer each
 * time, with one patch:Set object per message, all at frame 0. For output, offerAsOutputSpace
 * marks the buffer as a Chunk spanning its space, and after the plug-in has run, readPatchSets
 * walks the sequence it wrote and keeps each patch:Set that has both a property and a float value.
 */
#include "lv2/AtomSequenceBuffer.h"

#include <lv2/atom/util.h>
#include <lv2/patch/patch.h>

// Rounds the capacity up to whole 64-bit words: 100 bytes become (100 + 7) / 8 = 13 words, that is
// 104 bytes.
AtomSequenceBuffer::AtomSequenceBuffer (UridMapper& mapper, size_t capacityInBytes)
    : storage ((capacityInBytes + sizeof (uint64_t) - 1) / sizeof (uint64_t), 0),
      sequenceType (mapper.map (LV2_ATOM__Sequence)),
      chunkType (mapper.map (LV2_ATOM__Chunk)),
      objectType (mapper.map (LV2_ATOM__Object)),
      floatType (mapper.map (LV2_ATOM__Float)),
      patchSet (mapper.map (LV2_PATCH__Set)),
      patchProperty (mapper.map (LV2_PATCH__property)),
      patchValue (mapper.map (LV2_PATCH__value))
{
    lv2_atom_forge_init (&forge, mapper.mapFeatureData());
    writePatchSets ({});
}

void AtomSequenceBuffer::writePatchSets (const std::vector<PatchSet>& messages)
{
    // Points the forge back at the start of storage, so each call replaces the earlier messages
    // instead of appending to them.
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (storage.data()), storage.size() * sizeof (uint64_t));

    LV2_Atom_Forge_Frame sequenceFrame;
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

    for (const auto& [property, value] : messages)
    {
        LV2_Atom_Forge_Frame objectFrame;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &objectFrame, 0, patchSet);
        lv2_atom_forge_key (&forge, patchProperty);
        lv2_atom_forge_urid (&forge, property);
        lv2_atom_forge_key (&forge, patchValue);
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &objectFrame);
    }

    lv2_atom_forge_pop (&forge, &sequenceFrame);
}

void AtomSequenceBuffer::offerAsOutputSpace()
{
    auto* atom = reinterpret_cast<LV2_Atom*> (storage.data());
    atom->type = chunkType;
    // The size leaves out the 8-byte atom header and tells the plug-in how much it may write after
    // it: 65536 bytes of storage offer 65528.
    atom->size = (uint32_t) (storage.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
}

std::vector<AtomSequenceBuffer::PatchSet> AtomSequenceBuffer::readPatchSets() const
{
    std::vector<PatchSet> messages;
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (storage.data());

    // A buffer the plug-in did not turn into a sequence, such as the Chunk left untouched, yields
    // no messages.
    if (sequence->atom.type != sequenceType)
        return messages;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        if (event->body.type != objectType)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

        if (object->body.otype != patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, patchProperty, &property, patchValue, &value, 0);

        if (property != nullptr && value != nullptr && value->type == floatType)
            messages.emplace_back (reinterpret_cast<const LV2_Atom_URID*> (property)->body,
                                   reinterpret_cast<const LV2_Atom_Float*> (value)->body);
    }

    return messages;
}
