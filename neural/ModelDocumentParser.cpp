/*
 * Turns a model document's bytes into a JSON tree, and reads the network's input size from such a
 * tree. The parse itself refuses a document that is oversized, too deeply nested, holds too many
 * values or holds numbers that are too large.
 */
#include "neural/ModelDocumentParser.h"

#include <cmath>
#include <string>

using json = nlohmann::json;

json ModelDocumentParser::parse (const juce::MemoryBlock& document)
{
    if (document.getSize() > maximumBytes)
        throw MalformedModelDocument ("model document of " + std::to_string (document.getSize())
                                      + " bytes is larger than " + std::to_string (maximumBytes));

    int numValues = 0;
    // The callback runs for each parse event, so a bound throws as soon as it is crossed rather
    // than after the whole tree is built. Returning true keeps every value.
    const json::parser_callback_t checkBounds = [&numValues] (int depth, json::parse_event_t event, json& parsed) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start)
            && depth >= maximumDepth)
            throw MalformedModelDocument ("model document nests deeper than " + std::to_string (maximumDepth));

        if (event == json::parse_event_t::value)
        {
            if (++numValues > maximumValues)
                throw MalformedModelDocument ("model document holds more than " + std::to_string (maximumValues)
                                              + " values");

            // The negated form also refuses a number that compares false, such as NaN.
            if (parsed.is_number() && ! (std::abs (parsed.get<double>()) <= maximumMagnitude))
                throw MalformedModelDocument ("model document holds the number " + parsed.dump()
                                              + ", beyond the magnitude of any weight");
        }
        return true;
    };

    const auto* text = static_cast<const char*> (document.getData());
    // The true makes syntax errors throw instead of returning a discarded value. The false leaves
    // comments as syntax errors.
    return json::parse (text, text + document.getSize(), checkBounds, true, false);
}

int ModelDocumentParser::inputSize (const json& root)
{
    const auto entry = json::json_pointer ("/model_data/input_size");
    if (! root.is_object() || ! root.contains (entry))
        throw MalformedModelDocument ("model document lacks model_data/input_size");

    const auto& value = root.at (entry);
    // A boolean counts as 1 or 0, so true passes as input_size 1 and false is refused below.
    const auto number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0)
                                           : value.get<double>(); // the library's type_error for anything else

    // Compared before converting: a conversion of a number beyond int's range is undefined.
    if (! (number >= 1.0 && number < 4.0))
        throw MalformedModelDocument ("model document has input_size " + value.dump() + "; 1, 2 or 3 are supported");

    // Truncates toward zero, so 2.7 becomes 2, because the range check admits any value from 1 up
    // to just below 4.
    return (int) number;
}
