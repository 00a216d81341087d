#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** The parameter values that a state tree holds, read the way the framework's
    parameter tree reads them: each child of the root whose "id" names a
    parameter sets that parameter from its "value" (the default when it has
    none), and the last such child is the one the parameter stays bound to and
    saves into. A parameter with no child gets a new "PARAM" child.

    setStateInformation uses it to refuse trees whose values are not finite and
    to know the state it will save after loading a tree before loading it;
    getStateInformation to save every value, finite. */
class StateTreeParameters
{
public:
    explicit StateTreeParameters (const juce::AudioProcessor& processor);

    /** False when a child naming a parameter holds a value that does not read
        as a finite number (a NaN or infinity, text such as "nan", or a number
        beyond single-precision range). */
    bool valuesAreFinite (const juce::ValueTree& root) const;

    /** Stores every bound child's value as the number the parameter reads from
        it (the default when it has none), the form the parameter tree saves. */
    void storeValuesAsNumbers (juce::ValueTree& root) const;

    /** Appends a child for each parameter the tree lacks, as the parameter tree
        does when it is given the tree. */
    void addMissingParameters (juce::ValueTree& root) const;

    /** Stores every parameter's current value in its bound child, or its
        default where the value is not finite (a host can set a NaN). The
        parameter tree alone writes a value only once it has changed, so a
        saved block would otherwise depend on the order of past changes. */
    void storeCurrentValues (juce::ValueTree& root) const;

private:
    /** The bound child of each parameter the tree names, by parameter ID. */
    std::map<juce::String, juce::ValueTree> boundChildren (const juce::ValueTree& root) const;
    float valueOf (const juce::ValueTree& child, const juce::String& parameterID) const;

    struct Parameter
    {
        const juce::RangedAudioParameter* parameter;
        float defaultValue; // denormalised
    };
    std::map<juce::String, Parameter> parameters; // by ID
};
