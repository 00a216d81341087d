/*
 * Renders two image toggle buttons and one push button over a two-frame fixture strip to check
 * which frame each one paints and where. The toggle check shows that only the toggle state picks
 * the frame, not hover or press. It also shows that the frame fills the whole bounds even when the
 * image is much larger than the button. The push-button test checks that it paints only its top
 * half and shows frame 1 while held. It also checks that it still owns its unpainted lower half
 * for hit testing and fires exactly one click without latching.
 */
#include "controls/Machinetogglebutton.h"
#include "controls/Retrotogglebutton.h"
#include "controls/ZizevIzorozuSimpleButton.h"

#include "FixtureImages.h"

#include <gtest/gtest.h>

namespace
{
/** Two frames: frame 0 on top (off / up), frame 1 below (on / down). */
juce::Image twoFrames (int width, int frameHeight)
{
    return FixtureImages::solidFrameStrip (width, frameHeight, 2);
}

// One test body serves both toggle types. Each type needs a constructor that takes a name and a
// public buttonImage.
template <typename Toggle>
void expectToggleShowsItsState()
{
    Toggle button ("toggle");
    // A 129 by 106 frame is drawn into 33 by 35 bounds, so it is scaled down roughly fourfold.
    button.buttonImage = twoFrames (129, 106);
    button.setSize (33, 35); // scaled down, like the small keys

    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 16, 17), 0);
    // The corners (0, 0) and (31, 33) read frame 0 as well, so the scaled frame covers the
    // button's whole bounds rather than part of it.
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 0, 0), 0);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 31, 33), 0);

    // Hover and press change nothing; only the toggle state does.
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 16, 17), 0);
    button.setState (juce::Button::buttonOver);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 16, 17), 0);

    // dontSendNotification changes only the state, with no click callbacks, so the next render
    // isolates the effect of the state.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 16, 17), 1);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 31, 33), 1);
}
} // namespace

TEST (ImageButtons, toggleButtonsShowTheirStateOverTheirWholeBounds)
{
    expectToggleShowsItsState<Machinetogglebutton>();
    expectToggleShowsItsState<Retrotogglebutton>();
}

TEST (ImageButtons, pushButtonPaintsItsTopHalfAndShowsTheDownFrameWhileHeld)
{
    // The parent supplies coordinates for getComponentAt. The parent and the button are both made
    // visible, since hidden components take no hits.
    juce::Component parent;
    parent.setSize (200, 200);
    parent.setVisible (true);
    ZizevIzorozuSimpleButton button ("Save Button");
    button.buttonImage = twoFrames (60, 60);
    button.setBounds (10, 10, 66, 133);
    parent.addAndMakeVisible (button);

    auto up = FixtureImages::render (button);
    EXPECT_EQ (FixtureImages::frameAt (up, 33, 33), 0);
    // Height 133 halves to 66 in integer arithmetic, so rows 0 to 65 are painted and row 66 is the
    // first empty one.
    EXPECT_EQ (FixtureImages::frameAt (up, 33, 64), 0);  // 133 / 2 = 66 rows painted
    EXPECT_EQ (FixtureImages::frameAt (up, 33, 66), -1);
    EXPECT_EQ (FixtureImages::frameAt (up, 33, 120), -1);

    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (button), 33, 33), 1);

    // The unpainted lower half still belongs to the button.
    EXPECT_EQ (parent.getComponentAt (40, 130), &button);

    int clicks = 0;
    button.onClick = [&clicks] { ++clicks; };
    // triggerClick is delivered through the message loop, so the 20 ms dispatch lets onClick run.
    // The toggle state stays false afterwards, so the push button does not latch.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.getToggleState());
}

TEST (ImageButtons, withoutAnImageNothingIsPainted)
{
    // Without an image, neither a toggle that is switched on nor a push button paints any opaque
    // pixel.
    Machinetogglebutton toggle ("typeA Button");
    toggle.setSize (20, 20);
    toggle.setToggleState (true, juce::dontSendNotification);
    ZizevIzorozuSimpleButton push ("Next Preset Button");
    push.setSize (20, 40);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (toggle), 10, 10), -1);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (push), 10, 10), -1);
}
