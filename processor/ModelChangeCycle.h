#pragma once

#include "neural/RTNeuralLSTM.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Chooses the network pair of the first Type that is on, and swaps a new pair
    in without a click: the processed signal fades out over four blocks, stays
    silent for four while the incoming networks settle on live input, and fades
    back in over four. Runs on the processing thread only.
*/
class ModelChangeCycle
{
public:
    static constexpr int numTypes = 8;
    static constexpr int modelChangeBlocks = 12;
    using TypeStates = std::array<bool, numTypes>;

    /** bankLeft/bankRight point at the slots of Type A; Type n uses slot n. */
    ModelChangeCycle (RT_LSTM* typeSlotsLeft, RT_LSTM* typeSlotsRight) noexcept;

    /** Make-up compensation in dB of the first Type that is on. */
    static float compensationDbFor (const TypeStates& states) noexcept;

    /** Preparation: installs the selected pair at once (nothing when no Type is on). */
    void selectDirectly (const TypeStates& states) noexcept;

    /** Preparation's last step: the next three blocks fade the processed signal in. */
    void startFadeIn() noexcept { modelChangeCounter = 3; }

    /** Once per powered block: starts a cycle when the Type states changed
        (or on the very first block). */
    void detect (const TypeStates& states) noexcept;

    /** Once per powered block, on the processed signal only. Returns true on the
        block that swapped the pair in. */
    bool applyFadeStep (juce::AudioBuffer<float>& processed) noexcept;

    RT_LSTM* getActiveModelLeft() const noexcept { return activeModelLeft; }
    RT_LSTM* getActiveModelRight() const noexcept { return activeModelRight; }
    bool isConditioned() const noexcept { return modelIsConditioned; }

    /** True once a Type has chosen a pair and that pair is installed. */
    bool shouldRunNetworks() const noexcept
    {
        return modelSelected && activeModelLeft != nullptr && activeModelRight != nullptr;
    }

    int getRemainingBlocks() const noexcept { return modelChangeCounter; }

private:
    static int firstTypeOn (const TypeStates& states) noexcept;
    static bool takesConditioning (const RT_LSTM* model) noexcept { return model->input_size >= 2; }

    RT_LSTM* const typeSlotsLeft;
    RT_LSTM* const typeSlotsRight;

    TypeStates lastTypeStates {};
    bool typesInitialised = false;
    bool modelChangePending = true;
    RT_LSTM* pendingModelLeft = nullptr;
    RT_LSTM* pendingModelRight = nullptr;
    RT_LSTM* activeModelLeft = nullptr;
    RT_LSTM* activeModelRight = nullptr;
    int modelChangeCounter = 0;
    bool modelIsConditioned = false;
    bool modelSelected = false;
};
