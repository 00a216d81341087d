/*
 * Builds the table of the eight compiled-in model documents once, on the first call, and returns
 * it by reference. Each entry pairs a file name with its bytes, its size and its bank slot.
 */
#include "neural/EmbeddedModelDocuments.h"

#include "ModelDocuments.h"

const std::array<EmbeddedModelDocument, 8>& embeddedModelDocuments()
{
    using namespace ModelDocuments;
    // Slots run from 41 to 48 in Type order, so Type C (index 2) fills slot 43.
    static const std::array<EmbeddedModelDocument, 8> documents { {
        { "type_a.json", type_a_json, (std::size_t) type_a_jsonSize, 41 },
        { "type_b.json", type_b_json, (std::size_t) type_b_jsonSize, 42 },
        { "type_c.json", type_c_json, (std::size_t) type_c_jsonSize, 43 },
        { "type_d.json", type_d_json, (std::size_t) type_d_jsonSize, 44 },
        { "type_e.json", type_e_json, (std::size_t) type_e_jsonSize, 45 },
        { "type_f.json", type_f_json, (std::size_t) type_f_jsonSize, 46 },
        { "type_g.json", type_g_json, (std::size_t) type_g_jsonSize, 47 },
        { "type_h.json", type_h_json, (std::size_t) type_h_jsonSize, 48 },
    } };
    return documents;
}
