/*
 * Loads the built VST3 bundle through JUCE's VST3 hosting and checks what a host sees: its
 * description, parameters, bus layouts, state save and restore, processing at full, partial and
 * mono block sizes, latency and bypass. SetUp finds exactly one plug-in in the bundle and creates
 * one instance at 48 kHz with 512-frame blocks. Tests that process audio prepare and release that
 * instance themselves. Checks that JUCE's wrapper hides go to the plug-in's own VST3 interfaces,
 * reached from the instance's component and held through ComPointer, while ReportedEdits stands in
 * for the host's output parameter changes.
 */
#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <dlfcn.h>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

// The built VST3 bundle, loaded the way a JUCE-based host loads it.
class HostedVst3Plugin : public testing::Test
{
protected:
    // Shared by SetUp, the tests' prepare calls and sineSample, so the input tone's frequency is
    // fixed against this rate.
    static constexpr double sampleRate = 48000.0;
    static constexpr int maximumBlockSize = 512;

    void SetUp() override
    {
        const juce::File bundle { SCORVANE_VST3_BUNDLE };
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

        // The descriptions stay in the fixture so a test can create a second, fresh instance from
        // the same one.
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        ASSERT_EQ (descriptions.size(), 1) << "the bundle should hold exactly one plug-in";

        juce::String error;
        plugin = format.createInstanceFromDescription (*descriptions[0], sampleRate, maximumBlockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    // A linear search over the host's parameter list by display name. An unknown name throws,
    // which gtest reports as a failure of the running test instead of handing back a bad
    // reference.
    juce::AudioProcessorParameter& parameterNamed (const juce::String& name)
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (1024) == name)
                return *parameter;

        throw std::runtime_error (("no parameter named " + name).toStdString());
    }

    // What processSineBlocks measured over a whole run.
    struct ProcessedRun
    {
        int firstNonFiniteSample = -1; // -1 when every output sample is finite
        double rms = 0.0;
    };

    // Runs a 1 kHz sine at half scale through the plug-in, as a host does.
    ProcessedRun processSineBlocks (int numChannels, int numBlocks, int blockSize)
    {
        // The buffer is refilled before every block because processBlock overwrites it in place.
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        ProcessedRun run;
        double sumOfSquares = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Every channel gets the same sine, indexed from the run's first frame so its phase
            // continues across block edges.
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, sineSample (block * blockSize + i));

            plugin->processBlock (buffer, midi);

            // A host expects its buffer back with the same shape after each process call.
            EXPECT_EQ (buffer.getNumChannels(), numChannels);
            EXPECT_EQ (buffer.getNumSamples(), blockSize);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);

                    // Records only the frame index, not the channel, and only for the first
                    // non-finite sample found.
                    if (! std::isfinite (sample) && run.firstNonFiniteSample < 0)
                        run.firstNonFiniteSample = block * blockSize + i;

                    sumOfSquares += (double) sample * sample;
                }
            }
        }

        // Averages over every sample of every channel, e.g. 2 channels × 8 blocks × 512 frames =
        // 8192 squares.
        run.rms = std::sqrt (sumOfSquares / (numBlocks * blockSize * numChannels));
        return run;
    }

    static float sineSample (int index)
    {
        // At 48 kHz one cycle spans 48 samples; a half-scale sine has an input RMS of about 0.354.
        return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * index / sampleRate);
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostedVst3Plugin, describesItselfAsAStereoEffectFromKaldrex)
{
    // The description comes from scanning the bundle, not from the instance.
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Scorvane");
    EXPECT_EQ (description.manufacturerName, "Kaldrex");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedVst3Plugin, publishesTheTwentyFourParametersInLayoutOrderWithTheirDefaults)
{
    auto parameters = plugin->getParameters();

    // The VST3 wrapper appends a bypass parameter of its own when the
    // processor has none; it is the only extra a host may see.
    if (auto* bypass = plugin->getBypassParameter())
        parameters.removeFirstMatchingValue (bypass);

    // expectedParameters lists them in layout order, so entry i there must match parameter i here.
    ASSERT_EQ (parameters.size(), (int) expectedParameters.size());

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto& parameter = *parameters[(int) i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter.getName (1024), expected.name);

        // Hosts see normalised 0..1 values; for example, a range of -12 to 12 with default 0 gives
        // 0.5. A fresh instance must hold its default, so both the default and the current value
        // are checked. Needs maximum different from minimum.
        const auto normalisedDefault = (expected.defaultValue - expected.minimum) / (expected.maximum - expected.minimum);
        EXPECT_NEAR (parameter.getDefaultValue(), normalisedDefault, 1.0e-4f);
        EXPECT_NEAR (parameter.getValue(), normalisedDefault, 1.0e-4f);
    }
}

TEST_F (HostedVst3Plugin, acceptsMonoAndStereoLayoutsAndRejectsMismatchedOnes)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case { juce::AudioChannelSet input, output; bool accepted; };
    // Only matching mono or stereo pairs are accepted; a change of channel count across the
    // plug-in is not.
    const Case cases[] { { mono, mono, true },
                         { stereo, stereo, true },
                         { mono, stereo, false },
                         { stereo, mono, false } };

    for (const auto& layoutCase : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (layoutCase.input);
        layout.outputBuses.add (layoutCase.output);

        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), layoutCase.accepted)
            << layoutCase.input.getDescription() << " -> " << layoutCase.output.getDescription();
    }
}

TEST_F (HostedVst3Plugin, restoresAChangedParameterFromASavedState)
{
    auto& drive = parameterNamed ("Drive");
    auto& typeB = parameterNamed ("Type B");
    // Read before any change, to compare with the value after the restore.
    const auto savedDrive = drive.getValue();

    juce::MemoryBlock savedState;
    plugin->getStateInformation (savedState);
    ASSERT_GT (savedState.getSize(), 0u);

    // Both go through the host's notifying path, as a host-side edit or automation does.
    drive.setValueNotifyingHost (0.8f);
    typeB.setValueNotifyingHost (1.0f);
    ASSERT_NEAR (drive.getValue(), 0.8f, 1.0e-3f);

    // Saved straight after the change, as a host may do at any moment.
    juce::MemoryBlock changedState;
    plugin->getStateInformation (changedState);
    EXPECT_FALSE (changedState == savedState) << "the saved state lags the host's parameter change";

    plugin->setStateInformation (savedState.getData(), (int) savedState.getSize());

    EXPECT_NEAR (drive.getValue(), savedDrive, 1.0e-4f);
    // Type B was set to 1, so a value below 0.5 shows the restore undid that change.
    EXPECT_LT (typeB.getValue(), 0.5f);
}

TEST_F (HostedVst3Plugin, processesStereoBlocksOfFullAndPartialLengthIntoFiniteOutput)
{
    // Prepared for up to 512 frames; the second run then sends shorter 100-frame blocks, as a host
    // may.
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 2);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    const auto fullBlocks = processSineBlocks (2, 8, maximumBlockSize);
    EXPECT_EQ (fullBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (fullBlocks.rms, 1.0e-3) << "the host should get our audio back, not silence";

    const auto partialBlocks = processSineBlocks (2, 8, 100);
    EXPECT_EQ (partialBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (partialBlocks.rms, 1.0e-3);

    plugin->releaseResources();
}

TEST_F (HostedVst3Plugin, processesMonoBlocksAfterTheHostSwitchesToMono)
{
    juce::AudioProcessor::BusesLayout monoLayout;
    monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
    monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout is switched before preparing, so the plug-in prepares for one channel in and out.
    ASSERT_TRUE (plugin->setBusesLayout (monoLayout));

    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);

    const auto run = processSineBlocks (1, 8, maximumBlockSize);
    EXPECT_EQ (run.firstNonFiniteSample, -1);
    EXPECT_GT (run.rms, 1.0e-3);

    plugin->releaseResources();
}

TEST_F (HostedVst3Plugin, keepsProcessingWhileTheHostChangesParameters)
{
    plugin->prepareToPlay (sampleRate, maximumBlockSize);

    // Each parameter goes to its maximum and stays there, so by the last one all of them sit at
    // their maximum together.
    for (const auto& expected : expectedParameters)
    {
        parameterNamed (expected.name).setValueNotifyingHost (1.0f);
        ASSERT_EQ (processSineBlocks (2, 2, maximumBlockSize).firstNonFiniteSample, -1)
            << "after setting " << expected.id << " to its maximum";
    }

    plugin->releaseResources();
}

// Checks a strict VST3 host (and Steinberg's validator) makes, reproduced here
// through JUCE's hosting: Debian packages no VST3 validator.

namespace
{
/** Holds one reference to a VST3 object and releases it. */
template <typename Interface>
struct ComPointer
{
    // queryInterface adds a reference on success, which the destructor gives back; on failure the
    // pointer is cleared, so nothing is released.
    static ComPointer queriedFrom (Steinberg::FUnknown* source)
    {
        ComPointer result;
        if (source->queryInterface (Interface::iid, (void**) &result.object) != Steinberg::kResultOk)
            result.object = nullptr;
        return result;
    }

    ComPointer() = default;
    // Adopts a pointer whose reference this object will release.
    explicit ComPointer (Interface* owned) : object (owned) {}
    // Moving leaves the source empty, so the reference is released once; assignment is deleted,
    // and declaring the move also removes copying.
    ComPointer (ComPointer&& other) noexcept : object (std::exchange (other.object, nullptr)) {}
    ComPointer& operator= (ComPointer&&) = delete;
    ~ComPointer()
    {
        if (object != nullptr)
            object->release();
    }

    Interface* operator->() const { return object; }

    Interface* object = nullptr;
};
} // namespace

// JUCE's host reads program names only through a program-change parameter,
// which its wrapper makes only for more than one program: ask the plug-in's
// own edit controller for its program list, as the validator does.
TEST_F (HostedVst3Plugin, publishesOneProgramListWithOneProgramNamedDefault)
{
    using namespace Steinberg;

    // JUCE's VST3 instance hands out the plug-in's IComponent, whose controller class id names the
    // edit controller created below.
    auto* component = static_cast<Vst::IComponent*> (plugin->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);

    TUID controllerClass {};
    ASSERT_EQ (component->getControllerClassId (controllerClass), kResultOk);

    // Only the x86_64 Linux binary inside the bundle is looked up.
    const auto library = juce::File (SCORVANE_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/Scorvane.so");
    // RTLD_NOLOAD returns the library already in the process without loading a second copy, and
    // raises its reference count, which the dlclose at the end gives back.
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD); // loaded by the host already
    ASSERT_NE (handle, nullptr) << library.getFullPathName();
    using GetFactory = IPluginFactory* (*)();
    auto* getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
    ASSERT_NE (getFactory, nullptr);

    // GetPluginFactory's result is held by ComPointer, which releases it when the test ends.
    ComPointer<IPluginFactory> factory { getFactory() };
    ComPointer<Vst::IEditController> controller;
    // createInstance writes the new controller into the ComPointer, which then holds its
    // reference.
    ASSERT_EQ (factory->createInstance (controllerClass, Vst::IEditController::iid, (void**) &controller.object), kResultOk);
    // No host context is passed.
    ASSERT_EQ (controller->initialize (nullptr), kResultOk);

    // The controller learns which processor it serves through this connection.
    auto componentPoint = ComPointer<Vst::IConnectionPoint>::queriedFrom (component);
    auto controllerPoint = ComPointer<Vst::IConnectionPoint>::queriedFrom (controller.object);
    ASSERT_NE (componentPoint.object, nullptr);
    ASSERT_NE (controllerPoint.object, nullptr);
    controllerPoint->connect (componentPoint.object);

    auto units = ComPointer<Vst::IUnitInfo>::queriedFrom (controller.object);
    ASSERT_NE (units.object, nullptr);
    // Exactly one program list, holding exactly one program, which must be named Default.
    ASSERT_EQ (units->getProgramListCount(), 1);

    Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), kResultOk);
    // String128 holds UTF-16 characters, read here into a juce::String for the comparison.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
               "Default");

    // Undone in reverse order of setup, before the ComPointers release their references.
    controllerPoint->disconnect (componentPoint.object);
    controller->terminate();
    dlclose (handle);
}

TEST_F (HostedVst3Plugin, aSavedStateReloadsToTheSameBytesInThisAndInAFreshInstance)
{
    // Three parameters are moved off their defaults so the state carries non-default values.
    parameterNamed ("Drive").setValueNotifyingHost (0.7f);
    parameterNamed ("Type C").setValueNotifyingHost (1.0f);
    parameterNamed ("Mid Filter").setValueNotifyingHost (0.25f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    ASSERT_GT (saved.getSize(), 0u);

    // Changed again so the reload has something to undo.
    parameterNamed ("Drive").setValueNotifyingHost (0.1f);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock savedAgain;
    plugin->getStateInformation (savedAgain);
    // Byte equality means the reload brought back every value the state holds and added nothing.
    EXPECT_TRUE (savedAgain == saved) << "the state changed on its way through a reload";

    juce::String error;
    // A second instance starts from its defaults, so loading the state must bring it to the same
    // bytes as the first.
    auto fresh = format.createInstanceFromDescription (*descriptions[0], sampleRate, maximumBlockSize, error);
    ASSERT_NE (fresh, nullptr) << error;
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    juce::MemoryBlock savedByFresh;
    fresh->getStateInformation (savedByFresh);
    EXPECT_TRUE (savedByFresh == saved) << "a fresh instance saves a different state after loading it";
}

// Asked through the plug-in's own processor interface: JUCE's host caches the
// value before it activates the plug-in, which is when the plug-in prepares.
TEST_F (HostedVst3Plugin, reportsItsLatencyAfterPreparation)
{
    auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);
    auto audioProcessor = ComPointer<Steinberg::Vst::IAudioProcessor>::queriedFrom (component);
    ASSERT_NE (audioProcessor.object, nullptr);

    struct Case { double rate; bool oversamples; };
    int oversampledLatency = -1;

    // At 48 kHz and 44.1 kHz the plug-in must add latency, and at 96 kHz none; both oversampled
    // rates must report the same latency in samples.
    for (const auto& c : { Case { 48000.0, true }, Case { 96000.0, false }, Case { 44100.0, true } })
    {
        // Released after each case, so every prepareToPlay starts from an inactive plug-in.
        plugin->prepareToPlay (c.rate, maximumBlockSize);
        // Read from the plug-in's own IAudioProcessor while it is prepared, not from JUCE's cached
        // value.
        const auto latency = (int) audioProcessor->getLatencySamples();
        plugin->releaseResources();

        if (! c.oversamples)
        {
            EXPECT_EQ (latency, 0) << c.rate;
            continue;
        }

        EXPECT_GT (latency, 0) << c.rate;
        // The first oversampled rate sets the reference, and later ones must match it.
        if (oversampledLatency >= 0)
            EXPECT_EQ (latency, oversampledLatency) << c.rate;
        oversampledLatency = latency;
    }
}

namespace
{
/** The host's side of a process call's output parameter changes: records
    which parameters the plug-in reported as edited. */
class ReportedEdits : public Steinberg::Vst::IParameterChanges
{
public:
    // Ids are collected into a set because addParameterData appends a new queue on every call,
    // even for an id already present.
    std::set<Steinberg::Vst::ParamID> parameters() const
    {
        std::set<Steinberg::Vst::ParamID> ids;
        for (const auto& queue : queues)
            ids.insert (queue.id);
        return ids;
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    // Out-of-range indexes get nullptr instead of reading past the vector.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return juce::isPositiveAndBelow (index, (Steinberg::int32) queues.size()) ? &queues[(size_t) index] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override
    {
        // The index handed back is the new queue's position, which getParameterData accepts later.
        index = (Steinberg::int32) queues.size();
        queues.emplace_back (id);
        return &queues.back();
    }

    // No other interfaces are offered. addRef and release return a fixed count because the object
    // lives on the test's stack and is never freed through them.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    struct Queue : Steinberg::Vst::IParamValueQueue
    {
        explicit Queue (Steinberg::Vst::ParamID parameter) : id (parameter) {}

        Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return points; }
        // Values are not kept, only counted, so asking for a point fails.
        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32, Steinberg::int32&, Steinberg::Vst::ParamValue&) override { return Steinberg::kResultFalse; }
        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32& index) override
        {
            // Each added point takes the next index.
            index = points++;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void**) override { return Steinberg::kNoInterface; }
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::Vst::ParamID id;
        Steinberg::int32 points = 0;
    };

    // Reserved so that the queues handed out never move.
    std::vector<Queue> queues = [] { std::vector<Queue> v; v.reserve (64); return v; }();
};
} // namespace

// A VST3 host records every edit the plug-in reports (automation, undo, a
// modified project). The plug-in hands edits made outside its message thread
// to the host with its next process call; a call that carries no audio asks
// for exactly those. Being prepared must report none. (While the plug-in
// restores a state, the wrapper itself keeps it from reporting edits.)
TEST_F (HostedVst3Plugin, reportsNoParameterEditWhenPrepared)
{
    // The plug-in's own processor interface, so the flush call below goes straight to the plug-in.
    auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
    ASSERT_NE (component, nullptr);
    auto audioProcessor = ComPointer<Steinberg::Vst::IAudioProcessor>::queriedFrom (component);
    ASSERT_NE (audioProcessor.object, nullptr);

    for (const auto rate : { 44100.0, sampleRate })
    {
        // JUCE's host skips preparing an active plug-in again at the same rate.
        plugin->releaseResources();
        // Prepared at 44.1 kHz and then back at the fixture's 48 kHz, so both a rate change and a
        // return are checked.
        plugin->prepareToPlay (rate, maximumBlockSize);

        ReportedEdits edits;
        // Zero-initialised: no frames and no buses, so the call carries no audio and only collects
        // pending edits.
        Steinberg::Vst::ProcessData flush {};
        // 32-bit float is declared even though no buffers are attached.
        flush.symbolicSampleSize = Steinberg::Vst::kSample32;
        flush.outputParameterChanges = &edits;
        ASSERT_EQ (audioProcessor->process (flush), Steinberg::kResultOk);

        // Any parameter reported at all counts as an edit, whatever its value.
        EXPECT_EQ (edits.parameters().size(), 0u) << "after preparing at " << rate << " Hz";
    }

    plugin->releaseResources();
}

// The wrapper adds a bypass parameter of its own and, while it is on, calls
// the processor's processBlockBypassed: switching it while a tone plays must
// not click, and once the crossfade is over the tone passes delayed by the
// latency and otherwise untouched.
TEST_F (HostedVst3Plugin, theHostsBypassSwitchCrossfadesBothWaysWithoutAClick)
{
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    // The wrapper's own bypass parameter; the ASSERT below requires one to exist.
    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // From the plug-in itself: the host's cached value predates preparation.
    auto* component = static_cast<Steinberg::Vst::IComponent*> (plugin->getPlatformSpecificData());
    // Read after prepareToPlay, when the plug-in knows its latency.
    const auto latency = (int) ComPointer<Steinberg::Vst::IAudioProcessor>::queriedFrom (component)->getLatencySamples();
    ASSERT_GT (latency, 0);

    constexpr int numBlocks = 150;
    // Bypass switches on at frame 25600 (block 50) and off at frame 51200 (block 100), out of
    // 76800 frames.
    constexpr int bypassOnBlock = 50, bypassOffBlock = 100;
    // A 220 Hz sine at quarter scale, indexed by absolute frame so its phase runs on across
    // blocks.
    const auto tone = [] (int index) { return 0.25f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * index / sampleRate); };

    juce::AudioBuffer<float> output (2, numBlocks * maximumBlockSize);
    juce::AudioBuffer<float> block (2, maximumBlockSize);
    juce::MidiBuffer midi;
    for (int index = 0; index < numBlocks; ++index)
    {
        // Set between blocks, so the switch applies from the next block processed.
        if (index == bypassOnBlock || index == bypassOffBlock)
            bypass->setValueNotifyingHost (index == bypassOnBlock ? 1.0f : 0.0f);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < maximumBlockSize; ++i)
                block.setSample (channel, i, tone (index * maximumBlockSize + i));
        plugin->processBlock (block, midi);
        // Each processed block is copied into output at its own frame offset.
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, index * maximumBlockSize, block, channel, 0, maximumBlockSize);
    }
    plugin->releaseResources();

    // The largest jump between neighbouring samples on either channel from start to end; a click
    // shows as a jump steeper than the signal's own.
    const auto largestStep = [&] (int start, int end) {
        auto largest = 0.0f;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = start + 1; i < end; ++i)
                largest = std::max (largest, std::abs (output.getSample (channel, i) - output.getSample (channel, i - 1)));
        return largest;
    };
    // The tone's step at its zero crossing, where it is steepest: 0.25 × sin(2π × 220 / 48000) ≈
    // 0.0072.
    const auto toneStep = std::abs (tone (1) - tone (0));
    // Blocks 30 to 49 hold the plug-in's steady processed output before bypass, whose own steepest
    // step may exceed the tone's.
    const auto ownStep = std::max (toneStep, largestStep (30 * maximumBlockSize, bypassOnBlock * maximumBlockSize));
    for (const auto switchBlock : { bypassOnBlock, bypassOffBlock })
    {
        const auto at = switchBlock * maximumBlockSize;
        // No step from 2400 frames before to 2400 frames after a switch may exceed the steady
        // signal's steepest step by more than 25 %; at block 50 that window is frames 23200 to
        // 28000.
        EXPECT_LE (largestStep (at - 2400, at + 2400), 1.25f * ownStep) << "switch at block " << switchBlock;
    }

    auto largestDifference = 0.0f;
    // From block 52, two blocks past the switch, up to the switch back: channel 0 must equal the
    // input tone shifted by the latency, within 1e-6.
    for (int i = (bypassOnBlock + 2) * maximumBlockSize; i < bypassOffBlock * maximumBlockSize; ++i)
        largestDifference = std::max (largestDifference, std::abs (output.getSample (0, i) - tone (i - latency)));
    EXPECT_LT (largestDifference, 1.0e-6f);
}
