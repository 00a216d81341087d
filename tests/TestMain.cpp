#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The parameter tree and timers need JUCE's message manager, as in a host.
// Every processor writes its "Default" preset under the user's Documents
// folder: the whole run gets a temporary home.
int main (int argc, char** argv)
{
    const TemporaryHome home;
    testing::InitGoogleTest (&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        result = RUN_ALL_TESTS();
    }
    return result;
}
