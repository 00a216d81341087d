#pragma once

#include <stdexcept>

/** Thrown for a model document that cannot describe a network: one beyond
    the parser's bounds (ModelDocumentParser), one without "model_data" /
    "input_size" or with an input_size other than 1, 2 or 3, and one whose
    weight arrays do not have the sizes of a 40-unit network (RT_LSTM).
    JSON syntax and type errors surface as nlohmann::json's own exceptions. */
struct MalformedModelDocument : std::runtime_error
{
    using std::runtime_error::runtime_error;
};
