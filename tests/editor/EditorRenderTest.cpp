/*
 * Snapshots the editor at a stored size ratio and compares parts of the image with the embedded
 * art or with a scaled-down full-size render. renderAt writes the ratio, opens the editor, takes
 * an unscaled snapshot and closes it, so each render comes from a fresh editor. meanDifference
 * scores how alike two images are, and brightnessSpread measures how flat an area is. The corner
 * test hides and then shows the resizer that cornerResizerOf finds, and compares the area under it
 * in each case.
 */
#include "EditorFixture.h"

#include "controls/EmbeddedImages.h"

namespace
{
/** Mean absolute difference per colour channel (0..255) between two images of
    one size, over the pixels where `reference` is opaque. */
double meanDifference (const juce::Image& shown, const juce::Image& reference)
{
    // Each opaque reference pixel adds its red, green and blue differences, and the sum is divided
    // by 3 × counted. One pixel off by 3, 0 and 0 gives 1.0.
    double sum = 0.0;
    int counted = 0;

    // The loops walk the reference's size, so `shown` must be at least that large.
    for (int y = 0; y < reference.getHeight(); ++y)
    {
        for (int x = 0; x < reference.getWidth(); ++x)
        {
            const auto expected = reference.getPixelAt (x, y);
            if (expected.getAlpha() < 255)
                continue;

            const auto actual = shown.getPixelAt (x, y);
            sum += std::abs (actual.getRed() - expected.getRed()) + std::abs (actual.getGreen() - expected.getGreen())
                 + std::abs (actual.getBlue() - expected.getBlue());
            ++counted;
        }
    }

    // With no opaque pixel the result is 255, the largest possible mean, so fully transparent art
    // fails every threshold below that.
    return counted == 0 ? 255.0 : sum / (3.0 * counted);
}

/** Largest minus smallest brightness (0..255) over an area. */
int brightnessSpread (const juce::Image& image, juce::Rectangle<int> area)
{
    // Starting at the extremes lets the first pixel set both bounds. An empty area gives 0 - 255 =
    // -255.
    int lowest = 255, highest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const int brightness = juce::roundToInt (image.getPixelAt (x, y).getPerceivedBrightness() * 255.0f);
            lowest = std::min (lowest, brightness);
            highest = std::max (highest, brightness);
        }
    return highest - lowest;
}

juce::Component* cornerResizerOf (juce::Component& editor)
{
    // Only direct children are searched. The first resizable corner found is returned, and nullptr
    // if there is none.
    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            return child;
    return nullptr;
}

// The frames are stacked top to bottom. A 200-pixel strip with 2 frames puts frame 1 at rows
// 100..199, and rows left over by the integer division belong to no frame.
juce::Image frameOf (const juce::Image& strip, int frame, int numFrames)
{
    const auto height = strip.getHeight() / numFrames;
    return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
}
} // namespace

class EditorRender : public EditorFixture
{
protected:
    juce::Image renderAt (const char* ratio)
    {
        // The ratio is written before the editor opens, so the editor reads it. The snapshot is
        // taken at scale 1, so one image pixel is one editor pixel.
        storeRatioText (ratio);
        auto& editor = openEditor();
        auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        closeEditor();
        return image;
    }
};

TEST_F (EditorRender, drawsTheBackgroundAndEachControlsArtAtItsDesignRectangle)
{
    // Type A is on by default: its key shows its lit frame and its picture is up.
    const auto full = renderAt ("1.0");
    ASSERT_EQ (full.getBounds(), juce::Rectangle<int> (0, 0, 926, 1200));

    struct Case { const char* what; juce::Rectangle<int> area; juce::Image art; };
    const Case cases[] {
        { "background below the keys", { 0, 1080, 926, 120 }, EmbeddedImages::background().getClippedImage ({ 0, 1080, 926, 120 }) },
        // Type B's and C's keys lie over A's right 4 and bottom 7 units.
        { "Type A key, on", { 105, 666, 125, 99 }, frameOf (EmbeddedImages::typeKey (0), 1, 2).getClippedImage ({ 0, 0, 125, 99 }) },
        { "Type H key, off", { 230, 962, 129, 106 }, frameOf (EmbeddedImages::typeKey (7), 0, 2) },
        { "Type A picture", { 164, 255, 432, 224 }, EmbeddedImages::typePicture (0) },
        { "auto gain key, on", { 611, 534, 101, 105 }, frameOf (EmbeddedImages::autoGainKey(), 1, 2) },
    };

    for (const auto& expected : cases)
    {
        SCOPED_TRACE (expected.what);
        // Only the widths are checked here. meanDifference walks the art's own size.
        ASSERT_EQ (expected.art.getBounds().getWidth(), expected.area.getWidth());
        EXPECT_LT (meanDifference (full.getClippedImage (expected.area), expected.art), 2.0);
    }
}

TEST_F (EditorRender, drawsTheSameInterfaceHalfSizeAtHalfScale)
{
    const auto full = renderAt ("1.0");
    const auto half = renderAt ("0.5");
    ASSERT_EQ (half.getBounds(), juce::Rectangle<int> (0, 0, 463, 600));

    // Each control's area, halved, matches the full-size render scaled down.
    const juce::Rectangle<int> areas[] {
        { 114, 533, 465, 102 }, { 412, 703, 378, 135 }, { 384, 910, 430, 130 },
        { 106, 666, 252, 402 }, { 164, 255, 432, 224 }, { 634, 238, 154, 248 },
        { 8, 30, 880, 130 },
    };

    for (const auto& area : areas)
    {
        SCOPED_TRACE (area.toString());
        // Halving rounds down, so {114, 533, 465, 102} becomes {57, 266, 232, 51}. Doubling that
        // crops the full render at {114, 532, 464, 102}, so both images cover the same area.
        const juce::Rectangle<int> halfArea { area.getX() / 2, area.getY() / 2, area.getWidth() / 2, area.getHeight() / 2 };
        const auto reference = full.getClippedImage ({ halfArea.getX() * 2, halfArea.getY() * 2, halfArea.getWidth() * 2, halfArea.getHeight() * 2 })
                                   .rescaled (halfArea.getWidth(), halfArea.getHeight(), juce::Graphics::highResamplingQuality);
        // The bound is looser than at full size because the two images are scaled in different
        // ways.
        EXPECT_LT (meanDifference (half.getClippedImage (halfArea), reference), 8.0);
    }
}

TEST_F (EditorRender, theCornerResizerLiesOnPlainPanelAndIsDrawnInThePanelsWarmTonesAtEverySize)
{
    // A third of 926 rounds to 309, the smallest width.
    for (const auto* ratio : { "0.3333333333333333", "0.5", "1.0" })
    {
        SCOPED_TRACE (ratio);
        storeRatioText (ratio);
        auto& editor = openEditor();
        auto* corner = cornerResizerOf (editor);
        ASSERT_NE (corner, nullptr);
        // The panel's bevelled outer edge runs along the window's last two pixels.
        const auto under = corner->getBounds().withTrimmedRight (2).withTrimmedBottom (2);

        // With the resizer hidden, the snapshot shows only the panel beneath it. A spread of at
        // most 16 means that area is plain.
        corner->setVisible (false);
        const auto panel = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        EXPECT_LE (brightnessSpread (panel, under), 16) << "the panel's art reaches under the corner";

        corner->setVisible (true);
        const auto shown = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
        EXPECT_GE (brightnessSpread (shown, under), 24) << "the corner's grip cannot be seen";

        // The panel is warm olive throughout; the framework's grip is neutral grey.
        int neutral = 0;
        // A pixel whose red exceeds its blue by less than 3 counts as grey, and a single such
        // pixel fails the test.
        for (int y = under.getY(); y < under.getBottom(); ++y)
            for (int x = under.getX(); x < under.getRight(); ++x)
                if (const auto pixel = shown.getPixelAt (x, y); pixel.getRed() - pixel.getBlue() < 3)
                    ++neutral;
        EXPECT_EQ (neutral, 0);

        closeEditor();
    }
}
