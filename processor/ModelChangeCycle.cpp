#include "processor/ModelChangeCycle.h"

ModelChangeCycle::ModelChangeCycle (RT_LSTM* slotsLeft, RT_LSTM* slotsRight) noexcept
    : typeSlotsLeft (slotsLeft), typeSlotsRight (slotsRight)
{
}

int ModelChangeCycle::firstTypeOn (const TypeStates& states) noexcept
{
    for (int type = 0; type < numTypes; ++type)
        if (states[(size_t) type])
            return type;
    return -1;
}

float ModelChangeCycle::compensationDbFor (const TypeStates& states) noexcept
{
    // Brings each Type's small-signal gain back to unity.
    static constexpr float typeCompensationDb[numTypes] = { 0.972616f, -9.06994f, -5.01564f, -5.54972f,
                                                            -3.60681f, -0.87384f, -0.787531f, -5.5622f };
    static constexpr float noTypeCompensationDb = -9.83131f;

    const auto type = firstTypeOn (states);
    return type < 0 ? noTypeCompensationDb : typeCompensationDb[type];
}

void ModelChangeCycle::selectDirectly (const TypeStates& states) noexcept
{
    const auto type = firstTypeOn (states);
    if (type < 0)
        return;

    pendingModelLeft = activeModelLeft = typeSlotsLeft + type;
    pendingModelRight = activeModelRight = typeSlotsRight + type;
    modelIsConditioned = takesConditioning (activeModelLeft);
    modelChangeCounter = 0;
    modelSelected = true;
}

void ModelChangeCycle::detect (const TypeStates& states) noexcept
{
    if (! typesInitialised)
    {
        modelChangePending = true;
        typesInitialised = true;
    }

    if (states != lastTypeStates)
    {
        modelChangePending = true;
        lastTypeStates = states;
    }

    if (! modelChangePending)
        return;

    modelChangePending = false;

    const auto type = firstTypeOn (states);
    if (type < 0)
        return; // all off: the running pair keeps running

    pendingModelLeft = typeSlotsLeft + type;
    pendingModelRight = typeSlotsRight + type;
    modelChangeCounter = modelChangeBlocks; // restarts a cycle in progress
    modelSelected = true;
}

bool ModelChangeCycle::applyFadeStep (juce::AudioBuffer<float>& processed) noexcept
{
    if (modelChangeCounter <= 0)
        return false;

    const auto numSamples = processed.getNumSamples();
    const auto ramp = [&] (float from, float to)
    {
        if (numSamples > 0)
            processed.applyGainRamp (0, numSamples, from, to);
    };

    auto swapped = false;
    switch (modelChangeCounter)
    {
        case 12: ramp (1.0f, 0.75f); break;
        case 11: ramp (0.75f, 0.5f); break;
        case 10: ramp (0.5f, 0.25f); break;
        case 9:  ramp (0.25f, 0.0f); break;
        case 8:
            activeModelLeft = pendingModelLeft;
            activeModelRight = pendingModelRight;
            modelIsConditioned = activeModelLeft != nullptr && takesConditioning (activeModelLeft);
            swapped = true;
            processed.clear();
            break;
        case 7:
        case 6:
        case 5:  processed.clear(); break;
        case 4:  ramp (0.0f, 0.25f); break;
        case 3:  ramp (0.25f, 0.5f); break;
        case 2:  ramp (0.5f, 0.75f); break;
        case 1:  ramp (0.75f, 1.0f); break;
        default: break;
    }

    --modelChangeCounter;
    return swapped;
}
