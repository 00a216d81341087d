#pragma once

// The round trip every state block must survive: whatever setStateInformation
// accepts, getStateInformation writes a block that setStateInformation accepts
// again, giving the same parameter values and the same block. Test code only
// (the unit tests and the state fuzzer share it).

#include "processor/PluginProcessor.h"

#include <memory>
#include <string>

class StateRoundTrip
{
public:
    /** Loads the block into the first processor; when it is accepted, saves it,
        loads the saved block into the second and compares. Returns what went
        wrong, or an empty string. Either processor may hold any state before. */
    std::string faultFor (const void* data, size_t numBytes)
    {
        const auto stateBefore = first->parameterTree->state;
        first->setStateInformation (data, (int) numBytes);
        if (first->parameterTree->state == stateBefore)
            return {}; // refused: nothing to round-trip

        ++numAccepted;
        juce::MemoryBlock saved;
        first->getStateInformation (saved);

        const auto secondBefore = second->parameterTree->state;
        second->setStateInformation (saved.getData(), (int) saved.getSize());
        if (second->parameterTree->state == secondBefore)
            return "the block saved after loading it is refused";

        const auto& firstParameters = first->getParameters();
        const auto& secondParameters = second->getParameters();
        for (int i = 0; i < firstParameters.size(); ++i)
        {
            const auto a = firstParameters[i]->getValue();
            const auto b = secondParameters[i]->getValue();
            if (a != b)
                return "parameter " + std::to_string (i) + " was " + std::to_string (a) + ", reloaded "
                       + std::to_string (b);
        }

        juce::MemoryBlock savedAgain;
        second->getStateInformation (savedAgain);
        if (savedAgain != saved)
            return "the reloaded state saves a different block:\n"
                   + juce::ValueTree::readFromData (saved.getData(), saved.getSize()).toXmlString().toStdString() + "\nthen\n"
                   + juce::ValueTree::readFromData (savedAgain.getData(), savedAgain.getSize()).toXmlString().toStdString();

        return {};
    }

    int numAccepted = 0;

    // On the heap: the processor holds its networks by value.
    std::unique_ptr<ZorudadadAudioProcessor> first = std::make_unique<ZorudadadAudioProcessor>();
    std::unique_ptr<ZorudadadAudioProcessor> second = std::make_unique<ZorudadadAudioProcessor>();
};
