/*
 * Opens the editor through EditorFixture and checks how double-clicks act on its knobs. Each bound
 * knob, after the host sets its parameter to 0, 0.8 or 1, must return that parameter to its
 * default. The lp and hp knobs have no parameter and keep the framework's 0 to 10 range and
 * double-click value of 1; the test checks they leave every parameter value as it was.
 */
#include "EditorFixture.h"

namespace
{
// Builds a two-click MouseEvent at the slider's centre, with the slider as both the event and
// originating component, and calls mouseDoubleClick directly, so no window or real mouse is
// needed.
void doubleClick (juce::Slider& slider)
{
    const auto centre = slider.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &slider, &slider, now, centre, now, 2, false);
    slider.mouseDoubleClick (event);
}
} // namespace

class EditorKnobs : public EditorFixture
{
};

TEST_F (EditorKnobs, aDoubleClickReturnsABoundKnobToItsParameterDefault)
{
    auto& editor = openEditor();

    const std::pair<juce::Slider*, const char*> knobs[] {
        { editor.driveSlider.get(), "driveKnob" },   { editor.outpSlider.get(), "outPKnob" },
        { editor.SdriveSlider.get(), "SdriveKnob" }, { editor.reduxSlider.get(), "reduxKnob" },
        { editor.drymixSlider.get(), "drymixKnob" }, { editor.LFSlider.get(), "LFKnob" },
        { editor.MFSlider.get(), "MFKnob" },         { editor.HFSlider.get(), "HFKnob" },
        { editor.intrimSlider.get(), "intrimKnob" }, { editor.outtrimSlider.get(), "outtrimKnob" },
        { editor.LFFreqSlider.get(), "LFFreqKnob" }, { editor.HFFreqSlider.get(), "HFFreqKnob" },
    };

    for (const auto& [knob, id] : knobs)
    {
        SCOPED_TRACE (id);
        auto& bound = parameter (id);

        for (auto position : { 0.0f, 0.8f, 1.0f })
        {
            setFromHost (id, position);
            doubleClick (*knob);
            EXPECT_NEAR (bound.getValue(), bound.getDefaultValue(), 1.0e-4f) << "from " << position;
        }
    }

    // LFKnob's default, converted to real units, is 0 to within 0.001.
    EXPECT_NEAR (parameter ("LFKnob").convertFrom0to1 (parameter ("LFKnob").getValue()), 0.0f, 1.0e-3f);
}

TEST_F (EditorKnobs, theUnboundKnobsNeverChangeAParameter)
{
    auto& editor = openEditor();
    const auto before = allParameterValues();

    for (auto* knob : { editor.lpSlider.get(), editor.hpSlider.get() })
    {
        // The framework's default range, 0 to 10, and the double-click value 1.
        EXPECT_EQ (knob->getRange(), juce::Range<double> (0.0, 10.0));
        knob->setValue (7.0, juce::sendNotificationSync);
        doubleClick (*knob);
        EXPECT_EQ (knob->getValue(), 1.0);
        knob->setValue (10.0, juce::sendNotificationSync);
    }

    // Lets any queued asynchronous parameter updates run before comparing, so a late change from
    // the unbound knobs would still be caught.
    dispatchMessages();
    EXPECT_EQ (allParameterValues(), before);
}
