/*
 * Tracks a Type change as a stage plus a gain counter, with the gain always gainSteps /
 * stageSamples. detect records the pending Type and starts a fade-out. applyFadeStep, called on
 * every processed block, ramps the gain down and swaps the pair in at the block where the gain
 * reaches zero. It then clears the signal for stageSamples and ramps the gain back up. A change
 * that interrupts another starts from wherever the counter stands. A Type chosen again during its
 * own fade-out returns to silence if some was left, otherwise to the fade-in.
 */
#include "processor/ModelChangeCycle.h"

#include <algorithm>
#include <cmath>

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

float ModelChangeCycle::getCompensationDb() const noexcept
{
    // Brings each Type's small-signal gain back to unity.
    static constexpr float typeCompensationDb[numTypes] = { 0.972616f, -9.06994f, -5.01564f, -5.54972f,
                                                            -3.60681f, -0.87384f, -0.787531f, -5.5622f };
    static constexpr float noTypeCompensationDb = -9.83131f;

    // activeType is -1 before any pair is installed, which selects the no-Type value.
    return activeType < 0 ? noTypeCompensationDb : typeCompensationDb[activeType];
}

void ModelChangeCycle::prepare (double sampleRate) noexcept
{
    // At 48 kHz this gives 2048 samples; at 44.1 kHz, 1881.6 rounds to 1882.
    stageSamples = std::max (1, (int) std::lround (stageSeconds * sampleRate));
    stage = Stage::steady;
    gainSteps = stageSamples;
    silentSamplesLeft = 0;
}

void ModelChangeCycle::install (int type) noexcept
{
    activeType = type;
    // Reads the new Type's left network, so type must be 0 or more.
    modelIsConditioned = getActiveModelLeft()->input_size >= 2;
}

void ModelChangeCycle::selectDirectly (const TypeStates& states) noexcept
{
    const auto type = firstTypeOn (states);
    if (type < 0)
        return;

    pendingType = type;
    install (type);
    stage = Stage::steady;
    gainSteps = stageSamples;
}

void ModelChangeCycle::startFadeIn() noexcept
{
    stage = Stage::fadingIn;
    // With 2048 stage samples the fade-in starts at 512 / 2048 and takes 1536 samples to reach
    // full gain.
    gainSteps = stageSamples / 4;
    silentSamplesLeft = 0;
}

void ModelChangeCycle::detect (const TypeStates& states) noexcept
{
    // The first call always counts as a change, so the selection in place at the start is acted
    // on.
    const auto changed = ! typesInitialised || states != lastTypeStates;
    typesInitialised = true;
    lastTypeStates = states;

    const auto type = firstTypeOn (states);
    if (! changed || type < 0)
        return; // with every Type off, the playing pair keeps playing

    pendingType = type;
    if (type != activeType)
    {
        // From the gain the output has now: nothing while it is silent.
        stage = Stage::fadingOut;
        return;
    }

    // The pair that plays was chosen again before it faded out: it comes back.
    if (stage == Stage::fadingOut)
        stage = gainSteps == 0 && silentSamplesLeft > 0 ? Stage::silent : Stage::fadingIn;
}

bool ModelChangeCycle::applyFadeStep (juce::AudioBuffer<float>& processed) noexcept
{
    switch (stage)
    {
        case Stage::steady:
            return false;

        case Stage::fadingOut:
            if (gainSteps > processed.getNumSamples())
            {
                // The ramp outlasts the block: sample i gets (gainSteps - i) / stageSamples.
                applySteps (processed, 0, processed.getNumSamples(), gainSteps, -1);
                gainSteps -= processed.getNumSamples();
                return false;
            }
            fadeOut (processed);
            install (pendingType);
            stage = Stage::silent;
            // Silence restarts at its full length, even when this fade-out began during an earlier
            // silence, where gainSteps 0 made the whole block silent.
            silentSamplesLeft = stageSamples;
            return true;

        case Stage::silent:
        case Stage::fadingIn:
            fadeIn (processed, staySilent (processed));
            return false;
    }
    return false;
}

void ModelChangeCycle::fadeOut (juce::AudioBuffer<float>& processed) noexcept
{
    // The fade ends with this block: the gain holds until its last gainSteps
    // samples, so that the output is silent from the block's end on, where
    // the next block's networks are the new ones.
    const auto held = processed.getNumSamples() - gainSteps;
    // With 2048 stage samples, gainSteps 300 and a 512-sample block, samples 0 to 211 stay at 300
    // / 2048 and the last 300 fall to 1 / 2048.
    applySteps (processed, 0, held, gainSteps, 0);
    applySteps (processed, held, gainSteps, gainSteps, -1);
    gainSteps = 0;
}

int ModelChangeCycle::staySilent (juce::AudioBuffer<float>& processed) noexcept
{
    if (stage != Stage::silent)
        return 0;

    const auto numSilent = std::min (silentSamplesLeft, processed.getNumSamples());
    for (int channel = 0; channel < processed.getNumChannels(); ++channel)
        processed.clear (channel, 0, numSilent);

    silentSamplesLeft -= numSilent;
    // When the silence ends inside the block, the fade-in begins at gain 0 on the next sample:
    // with 100 samples left in a 512-sample block, 100 are cleared and 412 ramp up.
    if (silentSamplesLeft == 0)
    {
        stage = Stage::fadingIn;
        gainSteps = 0;
    }
    return numSilent;
}

void ModelChangeCycle::fadeIn (juce::AudioBuffer<float>& processed, int start) noexcept
{
    if (stage != Stage::fadingIn)
        return;

    // Never steps past full gain, and starts after any samples the silent stage cleared in this
    // block.
    const auto numSteps = std::min (stageSamples - gainSteps, processed.getNumSamples() - start);
    applySteps (processed, start, numSteps, gainSteps, 1);
    gainSteps += numSteps;
    if (gainSteps == stageSamples)
        stage = Stage::steady;
}

void ModelChangeCycle::applySteps (juce::AudioBuffer<float>& processed, int start, int numSamples, int firstStep,
                                   int direction) const noexcept
{
    if (numSamples <= 0)
        return;

    for (int channel = 0; channel < processed.getNumChannels(); ++channel)
    {
        auto* samples = processed.getWritePointer (channel, start);
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= (float) (firstStep + i * direction) / (float) stageSamples;
    }
}
