#pragma once

#include "neural/RTNeuralLSTM.h"
#include "processor/ParameterIDs.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>

/** The Scorvane processor: owns the network banks, the parameter tree and the
    whole signal chain. Created on the heap only (the banks make it large). */
class ZorudadadAudioProcessor : public juce::AudioProcessor,
                                public juce::ValueTree::Listener
{
public:
    /** One meter's values, written by the audio thread and polled by the editor. */
    struct Level
    {
        std::atomic<float> lampValue;
        std::atomic<float> meterValue;
    };

    static constexpr int modelBankSize = 100;
    static constexpr int firstTypeSlot = 41;

    ZorudadadAudioProcessor();
    ~ZorudadadAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    std::atomic<float> driveIndicator { 0.0f };
private:
    float lastIndicatorValue = 1.0f;
public:
    Level outputLevelLeft { { 0.0f }, { 0.0f } };
    Level outputLevelRight { { 0.0f }, { 0.0f } };

    // Both banks hold the same documents slot by slot, parsed separately, so the
    // two channels share weights but keep independent recurrent state.
    std::array<RT_LSTM, modelBankSize> modelBankLeft;
    std::array<RT_LSTM, modelBankSize> modelBankRight;

private:
    bool modelIsConditioned = false;
    int modelChangeCounter = 0;
    bool modelSelected = false;

public:
    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterTree;

private:
    struct CachedParameters
    {
        std::atomic<float>* outputTrim = nullptr;
        std::atomic<float>* inputTrim = nullptr;
        std::atomic<float>* dryMix = nullptr;
        std::atomic<float>* drive = nullptr;
        std::atomic<float>* loFi = nullptr;
        std::atomic<float>* dust = nullptr;
        std::atomic<float>* lowShelfGain = nullptr;
        std::atomic<float>* midBellGain = nullptr;
        std::atomic<float>* highBellGain = nullptr;
        std::atomic<float>* lowShelfFrequency = nullptr;
        std::atomic<float>* highBellFrequency = nullptr;
        std::atomic<float>* power = nullptr;
        std::atomic<float>* softClipOn = nullptr;
        std::atomic<float>* loFiOn = nullptr;
        std::atomic<float>* autoGain = nullptr;
        std::atomic<float>* outputLevel = nullptr;
        std::array<std::atomic<float>*, ParameterIDs::numTypes> types {};
    };

    void loadJsons();
    static juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();
    void cacheParameterValues();

    CachedParameters parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorudadadAudioProcessor)
};
