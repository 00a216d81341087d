/*
 * Checks, without preparing or running audio, what a freshly constructed processor reports to a
 * host: its fixed identity answers, its single program, its starting meter values and buses, and
 * which bus layouts it accepts. Each test builds its own processor, so no state passes between
 * tests. The layout test hands layouts built by the local helper straight to
 * checkBusesLayoutSupported rather than applying them, so the processor's own buses stay stereo
 * throughout.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout from brace lists of channel sets; an empty list leaves that side with no bus at
// all, which the "no input bus" and "no buses at all" cases rely on.
juce::AudioProcessor::BusesLayout layoutOf (std::initializer_list<Set> inputs, std::initializer_list<Set> outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.addArray (inputs);
    layout.outputBuses.addArray (outputs);
    return layout;
}
} // namespace

TEST (ProcessorObject, answersTheHostsFixedQuestions)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    EXPECT_EQ (processor->getName(), "Scorvane");
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());

    EXPECT_EQ (processor->getNumPrograms(), 1);
    // With only one program, asking for program 3 must leave the current program at 0 instead of
    // storing an index that does not exist.
    processor->setCurrentProgram (3);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    // Indexes past the end and below zero both give an empty name rather than failing.
    for (auto index : { 5, -1 })
        EXPECT_EQ (processor->getProgramName (index), juce::String());
}

TEST (ProcessorObject, startsWithSilentMetersAndAStereoPair)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    EXPECT_EQ (processor->driveIndicator.load(), 0.0f);
    for (auto* level : { &processor->outputLevelLeft, &processor->outputLevelRight })
    {
        EXPECT_EQ (level->lampValue.load(), 0.0f);
        EXPECT_EQ (level->meterValue.load(), 0.0f);
    }

    // Before any layout is set the processor starts as a stereo pair on both sides, with one bus
    // each way.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
}

TEST (ProcessorObject, acceptsOnlyMonoToMonoAndStereoToStereo)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();

    struct Case
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool supported;
    };

    // Only the two matched layouts are accepted; a mismatch, a missing or disabled bus, or a
    // surround set is refused.
    const Case cases[] = {
        { "mono to mono", layoutOf ({ Set::mono() }, { Set::mono() }), true },
        { "stereo to stereo", layoutOf ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono to stereo", layoutOf ({ Set::mono() }, { Set::stereo() }), false },
        { "stereo to mono", layoutOf ({ Set::stereo() }, { Set::mono() }), false },
        { "no input bus", layoutOf ({}, { Set::stereo() }), false },
        { "disabled output", layoutOf ({ Set::stereo() }, { Set::disabled() }), false },
        { "no buses at all", layoutOf ({}, {}), false },
        { "5.1 in and out", layoutOf ({ Set::create5point1() }, { Set::create5point1() }), false },
    };

    // The streamed case name tells which layout failed, since all cases share one loop.
    for (const auto& c : cases)
        EXPECT_EQ (processor->checkBusesLayoutSupported (c.layout), c.supported) << c.name;
}
