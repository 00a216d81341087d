#include "processor/StateTreeParameters.h"

#include <cmath>

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier parameterNodeType { "PARAM" };

/** The number a property value gives as the parameter tree reads it (as a
    float), or NaN for a double beyond float range, which a plain conversion
    would not be defined for. */
float readAsFloat (const juce::var& value)
{
    const auto number = (double) value;
    if (! std::isfinite (number) || std::abs (number) > (double) std::numeric_limits<float>::max())
        return std::numeric_limits<float>::quiet_NaN();
    return (float) number;
}
} // namespace

StateTreeParameters::StateTreeParameters (const juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            parameters[ranged->paramID] = { ranged, ranged->convertFrom0to1 (ranged->getDefaultValue()) };
}

float StateTreeParameters::valueOf (const juce::ValueTree& child, const juce::String& parameterID) const
{
    if (const auto* value = child.getPropertyPointer (valueProperty))
        return readAsFloat (*value);
    return parameters.at (parameterID).defaultValue;
}

bool StateTreeParameters::valuesAreFinite (const juce::ValueTree& root) const
{
    // Every child naming a parameter, not only the bound one: each sets the
    // parameter in turn while the tree is loaded.
    for (const auto& child : root)
    {
        const auto id = child[idProperty].toString();
        if (parameters.count (id) != 0 && ! std::isfinite (valueOf (child, id)))
            return false;
    }
    return true;
}

std::map<juce::String, juce::ValueTree> StateTreeParameters::boundChildren (const juce::ValueTree& root) const
{
    std::map<juce::String, juce::ValueTree> bound;
    for (const auto& child : root)
    {
        const auto id = child[idProperty].toString();
        if (parameters.count (id) != 0)
            bound[id] = child; // the last one wins, as in the parameter tree
    }
    return bound;
}

void StateTreeParameters::storeValuesAsNumbers (juce::ValueTree& root) const
{
    for (auto& [id, child] : boundChildren (root))
        child.setProperty (valueProperty, valueOf (child, id), nullptr);
}

void StateTreeParameters::addMissingParameters (juce::ValueTree& root) const
{
    const auto bound = boundChildren (root);
    for (const auto& [id, entry] : parameters)
    {
        if (bound.count (id) != 0)
            continue;

        juce::ValueTree child (parameterNodeType);
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, entry.defaultValue, nullptr);
        root.appendChild (child, nullptr);
    }
}

void StateTreeParameters::storeCurrentValues (juce::ValueTree& root) const
{
    for (auto& [id, child] : boundChildren (root))
    {
        const auto& entry = parameters.at (id);
        const auto value = entry.parameter->convertFrom0to1 (entry.parameter->getValue());
        child.setProperty (valueProperty, std::isfinite (value) ? value : entry.defaultValue, nullptr);
    }
}
