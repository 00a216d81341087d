// Preparation, release and the per-block signal chain of the processor.
#include "processor/PluginProcessor.h"

#include "processor/AudioBandLimit.h"
#include "processor/BlockSafety.h"
#include "processor/Lv2ParameterAnnouncement.h"

#include <cmath>

namespace
{
constexpr int warmUpSamples = 5000;
constexpr float meterScale = 7.0f;
constexpr double lowPassFrequency = 20000.0;
constexpr double repairRingSeconds = 0.1;

using BlockSafety::channelRms;

/** Mean over channels 0..numChannels-1 of each channel's RMS. */
float meanRms (const juce::AudioBuffer<float>& buffer, int numChannels) noexcept
{
    if (numChannels <= 0)
        return 0.0f;

    auto sum = 0.0f;
    for (int channel = 0; channel < numChannels; ++channel)
        sum += channelRms (buffer, channel);
    return sum / (float) numChannels;
}

template <typename Processor>
void processInPlace (Processor& processor, juce::AudioBuffer<float>& buffer) noexcept
{
    juce::dsp::AudioBlock<float> block (buffer);
    processor.process (juce::dsp::ProcessContextReplacing<float> (block));
}
} // namespace

//==============================================================================
void ZorudadadAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const auto numOutputs = getTotalNumOutputChannels();
    // A host that announces no block size still gets working buffers; see runWarmUp.
    const auto bufferSize = std::max (1, maximumBlockSize);
    preparedSampleRate = sampleRate;
    preparedBlockSize = bufferSize;
    preparedNumChannels = numOutputs;

    *lowPass.state = juce::dsp::IIR::ArrayCoefficients<float>::makeLowPass (
        sampleRate, (float) lowPassCutoffBelowHalfTheRate (lowPassFrequency, sampleRate));

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) bufferSize, (juce::uint32) numOutputs };
    dcBlock.prepare (sampleRate, numOutputs);
    lowPass.prepare (spec);

    loFiStage.prepare (sampleRate);
    softClipShapeLeft = softClip;
    softClipShapeRight = softClip;
    driveIndicator = driveIndicatorReading.prepare (sampleRate);

    // Oversampling only at the two rates the networks were voiced for.
    oversamplingExponent = (sampleRate == 44100.0 || sampleRate == 48000.0) ? 1 : 0;
    modelChangeCycle.prepare (sampleRate);
    modelChangeCycle.selectDirectly (currentTypeStates());

    for (auto* oversampler : { &wetOversampler, &dryOversampler })
    {
        *oversampler = std::make_unique<HalfBandOversampler> ((size_t) numOutputs, (size_t) oversamplingExponent);
        (*oversampler)->initProcessing ((size_t) bufferSize);
    }

    levelDetectorLeft.initialize ((float) sampleRate, (float) bufferSize);
    levelDetectorRight.initialize ((float) sampleRate, (float) bufferSize);

    const std::pair<juce::dsp::Gain<float>*, double> rampedGains[] = {
        { &inputTrimGain, 0.1 }, { &outputTrimGain, 0.1 }, { &dryGain, 0.1 }, { &wetGain, 0.1 }, { &outputGain, 0.3 },
    };
    for (auto [gain, rampSeconds] : rampedGains)
    {
        gain->prepare (spec);
        gain->setRampDurationSeconds (rampSeconds);
    }
    driveGain.prepare (sampleRate, 0.1);
    makeupGain.prepare (sampleRate);

    dryBuffer.setSize (numOutputs, bufferSize);
    alignedInput.setSize (numOutputs, bufferSize);
    inputLevelFilter.prepare (sampleRate, numOutputs);

    if (auto* left = modelChangeCycle.getActiveModelLeft())
        left->reset();
    if (auto* right = modelChangeCycle.getActiveModelRight())
        right->reset();

    setLatencySamples ((int) wetOversampler->getLatencyInSamples());
    bypassDelay.prepare (numOutputs, getLatencySamples());
    bypassCrossfade.prepare (sampleRate, numOutputs, bufferSize, parameters.read().power);

    equaliser.prepare (sampleRate, numOutputs);
    loFiStage.reset();

    // Every gain and glide starts where the settings put it, so that the
    // host's first block plays at full level rather than gliding up from 0.
    setBlockTargets (parameters.read());
    restartProcessedPath();

    isPrepared = true;
    modelChangeCycle.startFadeIn();

    runWarmUp (maximumBlockSize);

    // The LV2 wrapper prepares once, right after it instantiates the plug-in
    // and starts listening to its parameters.
    announceEveryParameterToLv2Host (*this);
}

void ZorudadadAudioProcessor::runWarmUp (int maximumBlockSize)
{
    // Settles the filters and networks on silence before the host's first
    // block, and holds preparation's fade-in, which lasts at most one stage of
    // a Type change. Nothing to run for a block size below 1.
    if (maximumBlockSize < 1)
        return;

    juce::AudioBuffer<float> silence (std::min (getTotalNumInputChannels(), 2), maximumBlockSize);
    juce::MidiBuffer midi;

    const auto warmUpLength = std::max (warmUpSamples, modelChangeCycle.getStageSamples());
    for (int samplesDone = 0; samplesDone < warmUpLength; samplesDone += maximumBlockSize)
    {
        silence.clear();
        processBlock (silence, midi);
    }
}

void ZorudadadAudioProcessor::releaseResources()
{
    equaliser.release();
    dcBlock.reset();
    lowPass.reset();
    driveIndicator = driveIndicatorReading.release();
    loFiStage.reset();
    isPrepared = false;
}

//==============================================================================
void ZorudadadAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! isPrepared)
        return;

    juce::ScopedNoDenormals noDenormals;
    inPiecesOfPreparedSize (buffer, [this] (auto& piece) { processPreparedBlock (piece, false); });
}

void ZorudadadAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (! isPrepared)
        return;

    juce::ScopedNoDenormals noDenormals;
    inPiecesOfPreparedSize (buffer, [this] (auto& piece) { processPreparedBlock (piece, true); });
}

template <typename BlockProcessor>
void ZorudadadAudioProcessor::inPiecesOfPreparedSize (juce::AudioBuffer<float>& buffer, BlockProcessor&& processPiece) noexcept
{
    // A host that hands over more channels than it prepared for gets the
    // prepared ones processed and the rest silent.
    if (buffer.getNumChannels() > preparedNumChannels)
    {
        for (auto channel = preparedNumChannels; channel < buffer.getNumChannels(); ++channel)
            buffer.clear (channel, 0, buffer.getNumSamples());

        juce::AudioBuffer<float> preparedChannels (buffer.getArrayOfWritePointers(), preparedNumChannels,
                                                   buffer.getNumSamples());
        inPiecesOfPreparedSize (preparedChannels, processPiece);
        return;
    }

    const auto numSamples = buffer.getNumSamples();
    if (numSamples <= preparedBlockSize)
    {
        processPiece (buffer);
        return;
    }

    // A host block longer than announced: run it in pieces the buffers can hold.
    for (int start = 0; start < numSamples; start += preparedBlockSize)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                        start, std::min (preparedBlockSize, numSamples - start));
        processPiece (piece);
    }
}

void ZorudadadAudioProcessor::processPreparedBlock (juce::AudioBuffer<float>& buffer, bool bypassedByHost) noexcept
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const auto numChannelsToProcess = numOutputs < 2 ? 1 : 2;

    for (auto channel = numInputs; channel < std::min (numOutputs, buffer.getNumChannels()); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    // What an upstream plug-in that is blowing up sends never enters the chain.
    // A repaired block's clamped samples ring on through the chain's filters
    // and networks for a while: what follows says nothing of the chain's gain.
    if (BlockSafety::makeInputSafe (buffer))
        unmeasurableSamplesLeft = (int) std::ceil (repairRingSeconds * preparedSampleRate);
    const auto measurable = unmeasurableSamplesLeft <= 0;
    unmeasurableSamplesLeft = std::max (0, unmeasurableSamplesLeft - buffer.getNumSamples());

    const auto snapshot = parameters.read();
    driveCurve = DriveIndicatorReading::curveFor (snapshot.drive, snapshot.inputTrimDb);
    loFiStage.setAmount (snapshot.loFi, preparedSampleRate);

    bypassCrossfade.setProcessing (snapshot.power && ! bypassedByHost);
    if (bypassCrossfade.isBypassed())
    {
        bypassPreparedBlock (buffer);
        return;
    }

    // While the output moves between the two, the bypassed signal is needed
    // beside the processed one.
    const auto fading = bypassCrossfade.isFading();
    auto bypassed = bypassCrossfade.bypassedBlock (buffer.getNumChannels(), buffer.getNumSamples());
    if (fading)
    {
        for (int channel = 0; channel < bypassed.getNumChannels(); ++channel)
            bypassed.copyFrom (channel, 0, buffer, channel, 0, bypassed.getNumSamples());
        bypassDelay.process (bypassed);
    }
    else
    {
        bypassDelay.remember (buffer);
    }

    modelChangeCycle.detect (snapshot.types);
    setBlockTargets (snapshot);
    if (bypassCrossfade.isResuming())
        restartProcessedPath();

    dryBuffer.makeCopyOf (buffer, true);
    applyEntryGains (buffer);
    inputRms = meanRms (buffer, numInputs);

    if (snapshot.loFiOn && buffer.getNumSamples() > 0)
        loFiStage.process (buffer, numChannelsToProcess);

    juce::dsp::AudioBlock<float> wetBlock (buffer);
    juce::dsp::AudioBlock<float> dryBlock (dryBuffer);
    auto oversampled = wetOversampler->processSamplesUp (wetBlock);
    dryOversampler->processSamplesUp (dryBlock); // only for the delay: keeps dry aligned with wet

    if (snapshot.softClipOn)
        applySoftClipper (oversampled, snapshot.dust);
    runNetworks (oversampled, snapshot.drive);

    wetOversampler->processSamplesDown (wetBlock);
    dryOversampler->processSamplesDown (dryBlock);

    // The make-up compares the processed signal with the input at the same
    // moment, and with what the chain can pass: without the 10 Hz high-pass
    // that the processed signal went through, DC (which leaves the chain as
    // silence) would read as a level to make up.
    alignedInput.makeCopyOf (dryBuffer, true);
    inputLevelFilter.process (alignedInput);

    dcBlock.process (buffer);
    processInPlace (lowPass, buffer);

    outputRms = meanRms (buffer, numInputs);
    driveIndicator = driveIndicatorReading.update (inputRms, outputRms, driveCurve, driveIndicator.load());

    equaliser.process (buffer, numChannelsToProcess);

    // Checked before the fade, which could silence it for a while: a value
    // that is not finite, or absurdly large, here has entered a stage's state,
    // which must not keep it.
    if (! BlockSafety::holdsARealSignal (buffer))
    {
        buffer.clear();
        restartWetPath();
    }

    const auto changingType = modelChangeCycle.isChanging();
    const auto swapped = modelChangeCycle.applyFadeStep (buffer);

    applyOutputStage (buffer, measurable && ! changingType);
    if (swapped)
        startNewTypeSilently (snapshot);

    if (! BlockSafety::isFinite (buffer))
    {
        buffer.clear();
        restartOutputGains();
    }

    if (fading)
        bypassCrossfade.mix (buffer, bypassed);

    publishMeterLevels (buffer);
}

void ZorudadadAudioProcessor::bypassPreparedBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    bypassDelay.process (buffer);
    restMetersAndIndicator();
}

void ZorudadadAudioProcessor::restMetersAndIndicator() noexcept
{
    driveIndicator = driveIndicatorReading.stepTowardRest();
    for (auto* level : { &outputLevelLeft, &outputLevelRight })
    {
        level->lampValue = 0.0f;
        level->meterValue = 0.0f;
    }
}

void ZorudadadAudioProcessor::setBlockTargets (const ParameterSnapshot& snapshot) noexcept
{
    inputTrimGain.setGainDecibels (snapshot.inputTrimDb);
    driveGain.setTargetDb (juce::Decibels::gainToDecibels (snapshot.drive));

    equaliser.setTargets ({ snapshot.lowShelfGain, snapshot.midBellGain, snapshot.highBellGain,
                            snapshot.lowShelfFrequency, snapshot.highBellFrequency });

    makeupGain.setTargets (modelChangeCycle.getCompensationDb(), snapshot.drive, snapshot.autoGain);
    outputGain.setGainLinear (snapshot.autoGain ? snapshot.outputLevel : snapshot.outputLevel + 0.5f);

    wetGain.setGainLinear (snapshot.dryMix / 100.0f);
    dryGain.setGainLinear (1.0f - snapshot.dryMix / 100.0f);
    outputTrimGain.setGainDecibels (snapshot.outputTrimDb);
}

void ZorudadadAudioProcessor::startNewTypeSilently (const ParameterSnapshot& snapshot) noexcept
{
    // The new networks are silenced for a while yet: they start from a clean
    // high-pass, and their Type's compensation is in place before they are
    // heard rather than gliding there while they fade in. The drive ends its
    // glide with the make-up's, so that the two keep moving the level one way.
    // What the make-up learnt of the old Type says nothing of the new one.
    dcBlock.reset();
    setBlockTargets (snapshot);
    driveGain.snapToTarget();
    makeupGain.startAfresh();
}

void ZorudadadAudioProcessor::restartProcessedPath() noexcept
{
    // Whatever the path held when it stopped belongs to audio long gone.
    restartWetPath();
    restartOutputGains();
    inputTrimGain.reset();
    driveGain.snapToTarget();
    inputLevelFilter.reset();
    makeupGain.restart();
}

void ZorudadadAudioProcessor::restartWetPath() noexcept
{
    for (auto* model : { modelChangeCycle.getActiveModelLeft(), modelChangeCycle.getActiveModelRight() })
    {
        if (model != nullptr)
        {
            model->reset();
            if (! std::isfinite (model->last_conditioning))
                model->last_conditioning = 0.0f;
        }
    }
    loFiStage.reset();
    wetOversampler->reset();
    dcBlock.reset();
    lowPass.reset();
    equaliser.restart();
}

void ZorudadadAudioProcessor::restartOutputGains() noexcept
{
    dryOversampler->reset();
    for (auto* gain : { &wetGain, &outputGain, &dryGain, &outputTrimGain })
        gain->reset();
    makeupGain.discardNonFiniteState();
}

void ZorudadadAudioProcessor::applyEntryGains (juce::AudioBuffer<float>& buffer) noexcept
{
    processInPlace (inputTrimGain, buffer);
    driveGain.apply (buffer, 0, buffer.getNumSamples());
}

void ZorudadadAudioProcessor::applySoftClipper (juce::dsp::AudioBlock<float>& oversampled, float dust) noexcept
{
    if (oversampled.getNumSamples() == 0 || oversampled.getNumChannels() == 0)
        return;

    // Small signals pass at unity; large ones approach +-1/dust.
    const auto compensation = (float) (1.0 / ((double) (dust - 1.0f) + 1.0));
    const auto processRight = getTotalNumOutputChannels() >= 2 && oversampled.getNumChannels() >= 2;
    auto* left = oversampled.getChannelPointer (0);
    auto* right = processRight ? oversampled.getChannelPointer (1) : nullptr;

    for (size_t i = 0; i < oversampled.getNumSamples(); ++i)
    {
        left[i] = softClipShapeLeft (dust * left[i]) * compensation;
        if (right != nullptr)
            right[i] = softClipShapeRight (dust * right[i]) * compensation;
    }
}

void ZorudadadAudioProcessor::runNetworks (juce::dsp::AudioBlock<float>& oversampled, float drive) noexcept
{
    if (! modelChangeCycle.shouldRunNetworks() || oversampled.getNumChannels() == 0)
        return;

    const auto numSamples = (int) oversampled.getNumSamples();
    RT_LSTM* models[] = { modelChangeCycle.getActiveModelLeft(), modelChangeCycle.getActiveModelRight() };
    const auto numChannels = std::min (oversampled.getNumChannels(), (size_t) 2);

    // Both channels at once: their networks share one model's weights, so one
    // weight stream can serve the two states.
    if (numChannels == 2 && ! modelChangeCycle.isConditioned())
    {
        RT_LSTM::processPair (*models[0], *models[1], oversampled.getChannelPointer (0),
                              oversampled.getChannelPointer (1), numSamples);
        return;
    }

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto* data = oversampled.getChannelPointer (channel);
        if (modelChangeCycle.isConditioned())
            models[channel]->process (data, drive, data, numSamples);
        else
            models[channel]->process (data, data, numSamples);
    }
}

void ZorudadadAudioProcessor::applyOutputStage (juce::AudioBuffer<float>& buffer, bool measurable) noexcept
{
    makeupGain.process (buffer, alignedInput, measurable);
    processInPlace (wetGain, buffer);
    processInPlace (outputGain, buffer);
    processInPlace (dryGain, dryBuffer);

    const auto numDrySamples = std::min (buffer.getNumSamples(), dryBuffer.getNumSamples());
    for (int channel = 0; channel < std::min (buffer.getNumChannels(), dryBuffer.getNumChannels()); ++channel)
        buffer.addFrom (channel, 0, dryBuffer, channel, 0, numDrySamples);

    processInPlace (outputTrimGain, buffer);
}

void ZorudadadAudioProcessor::publishMeterLevels (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto rightChannel = getTotalNumOutputChannels() >= 2 ? 1 : 0;
    outputLevelLeft.meterValue = meterScale * levelDetectorLeft.addBlockLevel (channelRms (buffer, 0));
    outputLevelRight.meterValue = meterScale * levelDetectorRight.addBlockLevel (channelRms (buffer, rightChannel));
}
