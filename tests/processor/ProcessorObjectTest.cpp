#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorObject, answersTheHostsFixedQuestions)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    EXPECT_EQ (processor->getName(), "Scorvane");
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());
}
