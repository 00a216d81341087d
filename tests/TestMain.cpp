#include "TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig, through which the preset names' fonts are found, keeps its
// configuration for the life of the process and releases it only in FcFini,
// which a plug-in must not call (its host may be using the library): the
// leak checker would report that as lost.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif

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
