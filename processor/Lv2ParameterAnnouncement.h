#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Tells an LV2 host the current value of every parameter.

    An LV2 host learns a parameter's value only from the plug-in's patch:Set
    messages, and the framework's LV2 wrapper sends one only for a parameter
    that changes: a host would show every other parameter as 0 after
    instantiation and after a state restore. Each announced value goes out
    with the next block the host runs.

    Hosts of the other formats read the values from the plug-in, and to them
    a notification is an edit that nobody made: for every processor that the
    LV2 wrapper did not create this does nothing. Not for the audio thread
    (it takes the parameters' listener locks). */
void announceEveryParameterToLv2Host (juce::AudioProcessor& processor);
