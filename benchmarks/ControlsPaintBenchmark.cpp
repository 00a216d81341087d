// What the controls cost the message thread: one repaint of the live displays
// (redrawn about 30 times a second), one knob, and decoding every embedded
// image as an editor opens with a cold image cache.
#include "controls/EmbeddedImages.h"
#include "controls/FilmStripComponent.h"
#include "controls/KnobSkins.h"
#include "controls/MeterComponent.h"

#include <benchmark/benchmark.h>

namespace
{
/** Paints a component into an image at the given scale, as the editor's transform would. */
void paintScaled (juce::Component& component, juce::Image& target, float scale)
{
    // The transform scales logical coordinates, so the component, laid out at its unscaled size,
    // covers the whole enlarged target as it would on a high-density display; passing false keeps
    // the component's own alpha level in effect.
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
}

void BM_MeterRepaint (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // Argument 100 paints at scale 1.0 and argument 150 at scale 1.5.
    const float scale = (float) state.range (0) / 100.0f;
    ZorudadadAudioProcessor::Level level { { 0.0f }, { 0.6f } };
    MeterComponent meter (level);
    meter.setSize (73, 248);
    // Rounding up means a fractional size still holds the whole scaled meter: at 1.5 the target is
    // 110 by 372 pixels, from 109.5 and 372. A cleared software image keeps the drawing on the
    // CPU.
    juce::Image target (juce::Image::ARGB, (int) std::ceil (73 * scale), (int) std::ceil (248 * scale), true, juce::SoftwareImageType());
    for (auto _ : state)
        paintScaled (meter, target, scale);
}
// The two arguments give two separate runs, one per scale.
BENCHMARK (BM_MeterRepaint)->Arg (100)->Arg (150)->Unit (benchmark::kMicrosecond);

void BM_DriveIndicatorRepaint (benchmark::State& state)
{
    // The value stays at 0.4 through every iteration, so each repaint draws the same state.
    std::atomic<float> value { 0.4f };
    FilmStripComponent indicator (value, 1.0f);
    indicator.filmStripImage = EmbeddedImages::driveIndicatorStrip();
    indicator.numFrames = 60;
    indicator.setSize (231, 50);
    // The target is the component's own size, because this benchmark paints at scale 1.
    juce::Image target (juce::Image::ARGB, 231, 50, true, juce::SoftwareImageType());
    for (auto _ : state)
        paintScaled (indicator, target, 1.0f);
}
BENCHMARK (BM_DriveIndicatorRepaint)->Unit (benchmark::kMicrosecond);

void BM_EqualiserKnobRepaint (benchmark::State& state)
{
    CustomLookAndFeelE skin;
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // The skin is declared before the slider, so it outlives it. It is detached again after the
    // loop.
    knob.setLookAndFeel (&skin);
    // The slider keeps its initial value of 0, which lies inside this range.
    knob.setRange (-15.0, 15.0);
    knob.setSize (130, 130);
    juce::Image target (juce::Image::ARGB, 130, 130, true, juce::SoftwareImageType());
    for (auto _ : state)
        paintScaled (knob, target, 1.0f);
    knob.setLookAndFeel (nullptr);
}
BENCHMARK (BM_EqualiserKnobRepaint)->Unit (benchmark::kMicrosecond);

void BM_DecodeEveryImage (benchmark::State& state)
{
    // A zero timeout, together with releaseUnusedImages at the top of each iteration, drops the
    // images the previous iteration let go. Each iteration therefore starts from a cold cache and
    // decodes them again.
    juce::ImageCache::setCacheTimeout (0);
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        int pixels = 0;
        for (auto image : { EmbeddedImages::background(), EmbeddedImages::driveFaderStrip(), EmbeddedImages::outputKnobStrip(),
                            EmbeddedImages::amountKnobStrip(), EmbeddedImages::equaliserKnobStrip(), EmbeddedImages::ringBipolarStrip(),
                            EmbeddedImages::ringFillStrip(), EmbeddedImages::ringEmptyStrip(), EmbeddedImages::driveIndicatorStrip(),
                            EmbeddedImages::meterLampStrip(), EmbeddedImages::clipLight(), EmbeddedImages::autoGainKey(),
                            EmbeddedImages::smallKey(), EmbeddedImages::powerSwitch(), EmbeddedImages::saveButton(),
                            EmbeddedImages::deleteButton(), EmbeddedImages::previousButton(), EmbeddedImages::nextButton() })
            pixels += image.getWidth() * image.getHeight();
        // Types 0 to 7 each have one picture and one key.
        for (int type = 0; type < 8; ++type)
            pixels += EmbeddedImages::typePicture (type).getWidth() + EmbeddedImages::typeKey (type).getWidth();
        // Using the sum stops the compiler from dropping the image calls as dead code.
        benchmark::DoNotOptimize (pixels);
    }
}
// There are only five iterations, because each one decodes every image.
BENCHMARK (BM_DecodeEveryImage)->Unit (benchmark::kMillisecond)->Iterations (5);
} // namespace
