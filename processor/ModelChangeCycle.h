#pragma once

#include "neural/RTNeuralLSTM.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Chooses the network pair of the first Type that is on, and swaps a new pair
    in without a click: the processed signal fades out, stays silent while the
    incoming networks settle on live input, and fades back in. Each of the
    three stages lasts a fixed time, whatever the host's block size; the gain
    moves by one step per sample and never jumps, even when the Type changes
    again in the middle of a change. Runs on the processing thread only.
*/
class ModelChangeCycle
{
public:
    static constexpr int numTypes = 8;
    using TypeStates = std::array<bool, numTypes>;

    /** Length of each stage: four blocks of 512 samples at 48 kHz. */
    static constexpr double stageSeconds = 2048.0 / 48000.0;

    /** typeSlotsLeft/typeSlotsRight point at the slots of Type A; Type n uses slot n. */
    ModelChangeCycle (RT_LSTM* typeSlotsLeft, RT_LSTM* typeSlotsRight) noexcept;

    /** Preparation: sets the stages' length for the rate and ends any change
        in progress (the pair that was to come in is dropped). */
    void prepare (double sampleRate) noexcept;

    /** Preparation: installs the selected pair at once (nothing when no Type is on). */
    void selectDirectly (const TypeStates& states) noexcept;

    /** Preparation's last step: the processed signal fades in from a quarter
        of its level, at the pace of the change's fade-in. */
    void startFadeIn() noexcept;

    /** Once per powered block, before the networks run: starts a change when
        the selected Type's pair is not the one playing (or coming in). With
        every Type off the playing pair keeps playing. */
    void detect (const TypeStates& states) noexcept;

    /** Once per powered block, on the processed signal only. Returns true when
        the block ended the fade-out and the new pair was swapped in: from the
        next block on the new networks run, silenced for one stage. */
    bool applyFadeStep (juce::AudioBuffer<float>& processed) noexcept;

    RT_LSTM* getActiveModelLeft() const noexcept { return activeType < 0 ? nullptr : typeSlotsLeft + activeType; }
    RT_LSTM* getActiveModelRight() const noexcept { return activeType < 0 ? nullptr : typeSlotsRight + activeType; }
    bool isConditioned() const noexcept { return modelIsConditioned; }

    /** True once a Type's pair is installed. */
    bool shouldRunNetworks() const noexcept { return activeType >= 0; }

    /** Make-up compensation in dB of the Type whose networks play: it changes
        with the swap, while the output is silent. Without a pair, that of no
        Type on. */
    float getCompensationDb() const noexcept;

    /** True while the processed signal is faded or silenced for a change. */
    bool isChanging() const noexcept { return stage != Stage::steady; }

    int getStageSamples() const noexcept { return stageSamples; }

private:
    enum class Stage
    {
        steady,
        fadingOut,
        silent,
        fadingIn
    };

    static int firstTypeOn (const TypeStates& states) noexcept;
    void install (int type) noexcept;
    void fadeOut (juce::AudioBuffer<float>& processed) noexcept;
    int staySilent (juce::AudioBuffer<float>& processed) noexcept;
    void fadeIn (juce::AudioBuffer<float>& processed, int start) noexcept;

    /** Multiplies samples [start, start + numSamples) of every channel by
        (firstStep + i * direction) / stageSamples for the i-th of them. */
    void applySteps (juce::AudioBuffer<float>& processed, int start, int numSamples, int firstStep,
                     int direction) const noexcept;

    RT_LSTM* const typeSlotsLeft;
    RT_LSTM* const typeSlotsRight;

    TypeStates lastTypeStates {};
    bool typesInitialised = false;
    int pendingType = -1;
    int activeType = -1;
    bool modelIsConditioned = false;

    Stage stage = Stage::steady;
    int stageSamples = 2048;   // at 48 kHz until prepared
    int gainSteps = 2048;      // the gain is gainSteps / stageSamples
    int silentSamplesLeft = 0; // of the silent stage, also while a further change fades out from it
};
