#pragma once

#include "neural/RTNeuralLSTM.h"
#include "processor/AutoMakeUpGain.h"
#include "processor/BypassCrossfade.h"
#include "processor/BypassDelay.h"
#include "processor/DcBlockingFilter.h"
#include "processor/DecibelGlide.h"
#include "processor/DriveIndicatorReading.h"
#include "processor/GuardedParameterValue.h"
#include "processor/Equaliser.h"
#include "processor/HalfBandOversampler.h"
#include "processor/LoFiStage.h"
#include "processor/ModelChangeCycle.h"
#include "processor/ParameterChangeCount.h"
#include "processor/ParameterIDs.h"
#include "processor/RMSLevelDetector.h"
#include "processor/StateTreeSnapshot.h"
#include "presets/ProcessorPresetManager.h"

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

    /** The host's bypass: the input delayed by the reported latency, as with
        the power off, reached through a short crossfade either way. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    /** Defined on the editor's side (editor/PluginEditor.cpp): a program
        built without the editor provides its own. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Any thread: on the message thread from the live state tree, elsewhere
        from a snapshot of it, with the same bytes for the same settings. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The make-up measurement's window (by default 2.13 s). A shorter one
        lets the slow adaptation settle in seconds instead of minutes without
        moving where it settles: for tests and measuring tools, which would
        otherwise play minutes of audio. */
    void setMakeUpMeasurementWindow (double seconds) noexcept { makeupGain.setMeasurementWindow (seconds); }

    /** The make-up gain applied at the end of the last block, in dB; for tests
        and measuring tools. Processing thread. */
    float getMakeUpGainDb() const noexcept { return makeupGain.getAppliedDb(); }

    /** The soft clipper's curve: odd, slope 1 at 0, bounded by 1. */
    static float softClip (float x) noexcept { return x / std::sqrt (x * x + 1.0f); }

    /** 0..1, 1.0 at rest; written once per block, polled by the editor. */
    std::atomic<float> driveIndicator { 0.0f };
    Level outputLevelLeft { { 0.0f }, { 0.0f } };
    Level outputLevelRight { { 0.0f }, { 0.0f } };

    // Both banks hold the same documents slot by slot: the two channels (and
    // every other instance) share one copy of the weights, each network keeps
    // its own recurrent state. Slots without a document hold no weights.
    std::array<RT_LSTM, modelBankSize> modelBankLeft;
    std::array<RT_LSTM, modelBankSize> modelBankRight;

    std::unique_ptr<juce::AudioProcessorValueTreeState> parameterTree;
    // Declared after the tree it refers to, so that it goes first.
    std::unique_ptr<ProcessorPresetManager> presetManager;

private:
    /** Every parameter's raw value, read once at the start of a block. */
    struct ParameterSnapshot
    {
        float outputTrimDb, inputTrimDb, dryMix, drive, loFi, dust;
        float lowShelfGain, midBellGain, highBellGain; // linear
        float lowShelfFrequency, highBellFrequency;
        bool power, softClipOn, loFiOn, autoGain;
        float outputLevel;
        ModelChangeCycle::TypeStates types;
    };

    /** The raw values behind the parameters, each guarded against values that
        are not finite or out of range. */
    struct CachedParameters
    {
        GuardedParameterValue outputTrim, inputTrim, dryMix, drive, loFi, dust;
        GuardedParameterValue lowShelfGain, midBellGain, highBellGain;
        GuardedParameterValue lowShelfFrequency, highBellFrequency;
        GuardedParameterValue power, softClipOn, loFiOn, autoGain, outputLevel;
        std::array<GuardedParameterValue, ParameterIDs::numTypes> types {};

        ParameterSnapshot read() noexcept;
    };

    using FilterDuplicator = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    void loadJsons();
    static juce::AudioProcessorValueTreeState::ParameterLayout generateLayout();
    void cacheParameterValues();
    ModelChangeCycle::TypeStates currentTypeStates() noexcept;

    void runWarmUp (int maximumBlockSize);
    template <typename BlockProcessor>
    void inPiecesOfPreparedSize (juce::AudioBuffer<float>& buffer, BlockProcessor&& processPiece) noexcept;
    void processPreparedBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept;
    void bypassPreparedBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void restMetersAndIndicator() noexcept;
    void setBlockTargets (const ParameterSnapshot& snapshot) noexcept;
    void startNewTypeSilently (const ParameterSnapshot& snapshot) noexcept;
    void restartProcessedPath() noexcept;
    void restartWetPath() noexcept;
    void restartOutputGains() noexcept;
    void applyEntryGains (juce::AudioBuffer<float>& buffer) noexcept;
    void applySoftClipper (juce::dsp::AudioBlock<float>& oversampled, float dust) noexcept;
    void runNetworks (juce::dsp::AudioBlock<float>& oversampled, float drive) noexcept;
    void applyOutputStage (juce::AudioBuffer<float>& buffer, bool measurable) noexcept;
    void publishMeterLevels (const juce::AudioBuffer<float>& buffer) noexcept;

    CachedParameters parameters;

    // The state tree as a host's own saving thread may read it, and the
    // parameter changes it may not hold yet.
    std::unique_ptr<ParameterChangeCount> parameterChanges;
    std::unique_ptr<StateTreeSnapshot> stateSnapshot;

    RMSLevelDetector levelDetectorLeft, levelDetectorRight;
    float (*softClipShapeLeft) (float) = nullptr;
    float (*softClipShapeRight) (float) = nullptr;

    DcBlockingFilter dcBlock;
    FilterDuplicator lowPass;
    juce::dsp::Gain<float> inputTrimGain, outputTrimGain, dryGain, wetGain, outputGain;
    // In dB, so that the drive and the make-up compensating it move the level one way.
    DecibelGlide driveGain;
    AutoMakeUpGain makeupGain;

    LoFiStage loFiStage;
    Equaliser equaliser;
    ModelChangeCycle modelChangeCycle { &modelBankLeft[firstTypeSlot], &modelBankRight[firstTypeSlot] };

    int oversamplingExponent = 1;
    std::unique_ptr<HalfBandOversampler> wetOversampler, dryOversampler;
    bool isPrepared = false;
    double preparedSampleRate = 0.0;
    int preparedBlockSize = 0;
    int preparedNumChannels = 0;

    // Sized by preparation so that a block never allocates.
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> alignedInput; // the dry signal as the make-up measures it
    DcBlockingFilter inputLevelFilter;

    BypassDelay bypassDelay;
    BypassCrossfade bypassCrossfade;

    // Blocks left out of the make-up's measurement after the input guard repaired one.
    int unmeasurableSamplesLeft = 0;

    DriveIndicatorReading driveIndicatorReading;
    float driveCurve = 2.0f;
    float inputRms = 0.0f;
    float outputRms = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorudadadAudioProcessor)
};
