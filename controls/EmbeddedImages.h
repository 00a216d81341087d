#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's embedded pictures, decoded through JUCE's image cache (so an
    image asked for twice is decoded once). A failed decode gives a null image.
    Sizes and frame layouts (frames stacked top to bottom, frame 0 on top):

    background                      926 x 1200
    typePicture (0..7 = A..H)       432 x 224, transparent over the drive indicator
    typeKey (0..7 = A..H)           129 x 212, 2 frames (off, on)
    autoGainKey, smallKey           101 x 210, 2 frames (off, on)
    powerSwitch                     133 x 126, 2 frames (off, on)
    save/delete/previous/nextButton  60 x 120, 2 frames (up, down)
    driveIndicatorStrip             231 x 3000, 60 frames
    driveFaderStrip                 465 x 6018, 59 frames
    outputKnobStrip                  99 x 4956, 59 frames
    amountKnobStrip                 129 x 7965, 59 frames
    equaliserKnobStrip              130 x 7800, 60 frames
    ringFillStrip, ringEmptyStrip    64 x 3840, 60 frames
    ringBipolarStrip                 64 x 8320, 130 frames
    meterLampStrip                   73 x 6696, 27 frames
    clipLight                         4 x 2 */
namespace EmbeddedImages
{
juce::Image background();
juce::Image typePicture (int typeIndex);
juce::Image typeKey (int typeIndex);
juce::Image autoGainKey();
juce::Image smallKey();
juce::Image powerSwitch();
juce::Image saveButton();
juce::Image deleteButton();
juce::Image previousButton();
juce::Image nextButton();
juce::Image driveIndicatorStrip();
juce::Image driveFaderStrip();
juce::Image outputKnobStrip();
juce::Image amountKnobStrip();
juce::Image equaliserKnobStrip();
juce::Image ringFillStrip();
juce::Image ringEmptyStrip();
juce::Image ringBipolarStrip();
juce::Image meterLampStrip();
juce::Image clipLight();

/** Decodes every embedded image that the cache does not hold yet, several at
    a time on worker threads, and puts them in the cache, so that an editor
    built right after finds them there. Call on the message thread: only the
    calling thread touches the cache. */
void decodeAllAhead();
} // namespace EmbeddedImages
