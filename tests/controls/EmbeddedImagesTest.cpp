/*
 * Checks the embedded artwork against the layout the controls rely on. It covers each image's
 * width and its frames stacked top to bottom, and the transparent windows and bars in the type
 * pictures and drive strip. It also covers the order in which the meter lamps light, the lamps'
 * colours, and the height of every painted label at its box. The helpers read pixels directly, and
 * frameY or frame * frameHeight picks a frame within a strip.
 */
#include "controls/EmbeddedImages.h"
#include "tools/art/PanelLabels.h"
#include "tools/art/TypePictureArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
// One image's loader and the size it must have; the expected height is frames * frameHeight.
struct ImageCase
{
    const char* name;
    std::function<juce::Image()> load;
    int width, frames, frameHeight;
};

// Every pixel of area must have zero alpha. frameY moves the area down into a later frame of a
// strip.
bool isTransparent (const juce::Image& image, juce::Rectangle<int> area, int frameY = 0)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, frameY + y).getAlpha() != 0)
                return false;
    return true;
}
/** How tall the text in a label's box stands, in pixels: from the first to the
    last row holding a pixel clearly brighter than the box's own ground (its
    median brightness), which is where the capitals' edges are at least half
    covered. */
int inkHeight (const juce::Image& image, juce::Rectangle<float> box)
{
    const auto area = box.getSmallestIntegerContainer().getIntersection (image.getBounds());
    std::vector<float> brightness;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightness.push_back (image.getPixelAt (x, y).getPerceivedBrightness());
    if (brightness.empty())
        return 0;
    // Only the median element is needed, so a partial sort is enough.
    std::nth_element (brightness.begin(), brightness.begin() + (long) brightness.size() / 2, brightness.end());
    // The ink threshold is 40/255 above the box's median brightness, the ground that most of the
    // box shows.
    const float ink = brightness[brightness.size() / 2] + 40.0f / 255.0f;

    int first = -1, last = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() >= ink)
            {
                first = first < 0 ? y : first;
                last = y;
                // One pixel past the threshold marks the row as inked, so the rest of the row is
                // skipped.
                break;
            }
    // A box with no inked row measures 0, which fails the test below.
    return first < 0 ? 0 : last - first + 1;
}
} // namespace

// Strips stack their frames vertically: the drive indicator's 60 frames of 50 rows make an image
// 231 × 3000.
TEST (EmbeddedImages, everyImageHasItsSizeAndFrameLayout)
{
    using namespace EmbeddedImages;
    std::vector<ImageCase> cases {
        { "background", background, 926, 1, 1200 },
        { "auto gain key", autoGainKey, 101, 2, 105 },
        { "small key", smallKey, 101, 2, 105 },
        { "power switch", powerSwitch, 133, 2, 63 },
        { "save", saveButton, 60, 2, 60 },
        { "delete", deleteButton, 60, 2, 60 },
        { "previous", previousButton, 60, 2, 60 },
        { "next", nextButton, 60, 2, 60 },
        { "drive indicator", driveIndicatorStrip, 231, 60, 50 },
        { "drive fader", driveFaderStrip, 465, 59, 102 },
        { "output knob", outputKnobStrip, 99, 59, 84 },
        { "amount knob", amountKnobStrip, 129, 59, 135 },
        { "equaliser knob", equaliserKnobStrip, 130, 60, 130 },
        { "ring fill", ringFillStrip, 64, 60, 64 },
        { "ring empty", ringEmptyStrip, 64, 60, 64 },
        { "ring bipolar", ringBipolarStrip, 64, 130, 64 },
        { "meter lamps", meterLampStrip, 73, 27, 248 },
        { "clip light", clipLight, 4, 1, 2 },
    };
    // Types 0 to 7 each have a picture and a key. The lambda captures type by value, because each
    // loader runs after the loop.
    for (int type = 0; type < 8; ++type)
    {
        cases.push_back ({ "type picture", [type] { return typePicture (type); }, 432, 1, 224 });
        cases.push_back ({ "type key", [type] { return typeKey (type); }, 129, 2, 106 });
    }

    for (const auto& c : cases)
    {
        const auto image = c.load();
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.frames * c.frameHeight) << c.name;
    }
    // The loaders return an invalid image for an index outside 0 to 7 rather than another type's
    // art.
    EXPECT_FALSE (typePicture (8).isValid());
    EXPECT_FALSE (typeKey (-1).isValid());
}

TEST (EmbeddedImages, clipLightHasItsEightColours)
{
    const auto clip = EmbeddedImages::clipLight();
    // The light is 4 × 2 pixels: columns 0 to 2 carry one colour per row, and column 3 is the
    // darker right edge.
    const juce::Colour top (255, 72, 72), topRight (200, 65, 66), bottom (227, 68, 68), bottomRight (171, 60, 61);
    for (int x = 0; x < 3; ++x)
    {
        EXPECT_EQ (clip.getPixelAt (x, 0), top);
        EXPECT_EQ (clip.getPixelAt (x, 1), bottom);
    }
    EXPECT_EQ (clip.getPixelAt (3, 0), topRight);
    EXPECT_EQ (clip.getPixelAt (3, 1), bottomRight);
}

TEST (EmbeddedImages, typePicturesLeaveAWindowOverTheDriveIndicator)
{
    for (int type = 0; type < 8; ++type)
    {
        const auto picture = EmbeddedImages::typePicture (type);
        // The window is the drive indicator's own size, 231 × 50, at (20, 153) in the picture.
        EXPECT_TRUE (isTransparent (picture, { 20, 153, 231, 50 })) << "Type " << type;
        EXPECT_EQ (picture.getPixelAt (300, 40).getAlpha(), 255) << "Type " << type; // the rest is opaque glass
    }
}

TEST (EmbeddedImages, driveIndicatorBarShrinksFromColumn226To10InRows16To26)
{
    const auto strip = EmbeddedImages::driveIndicatorStrip();
    struct BarCase { int frame, rightEnd; };
    // The right end falls roughly linearly over the 59 steps: 226 − 30 × 216 / 59 ≈ 116 at frame
    // 30.
    for (auto [frame, rightEnd] : { BarCase { 0, 226 }, BarCase { 30, 116 }, BarCase { 59, 10 } })
    {
        // Frame f starts at row f × 50 of the strip, the indicator's frame height.
        const int top = frame * 50;
        EXPECT_GT (strip.getPixelAt (0, top + 21).getAlpha(), 200) << frame;
        EXPECT_GT (strip.getPixelAt (rightEnd, top + 21).getAlpha(), 0) << frame;
        // Past the bar's right end, and above row 16 and from row 27 down, every pixel is
        // transparent.
        EXPECT_TRUE (isTransparent (strip, { rightEnd + 1, 0, 231 - rightEnd - 1, 50 }, top)) << frame;
        EXPECT_TRUE (isTransparent (strip, { 0, 0, 231, 16 }, top)) << frame;
        EXPECT_TRUE (isTransparent (strip, { 0, 27, 231, 23 }, top)) << frame;
    }
}

TEST (EmbeddedImages, meterLampsLightFromTheBottomUp)
{
    const auto strip = EmbeddedImages::meterLampStrip();
    // Lamp centres in frame coordinates, one per lamp; the probe column 36 is the middle of the
    // 73-wide strip.
    const int lampCentreRows[] { 223, 176, 126, 77, 25 }; // bottom lamp first
    const int lightsFrom[] { 1, 6, 11, 16, 22 };
    const int litAt[] { 4, 9, 14, 19, 25 };
    auto brightness = [&] (int frame, int lamp) { return strip.getPixelAt (36, frame * 248 + lampCentreRows[lamp]).getBrightness(); };

    for (int lamp = 0; lamp < 5; ++lamp)
    {
        // Each lamp stays as dark as in frame 0 until the frame before it begins to light.
        EXPECT_FLOAT_EQ (brightness (lightsFrom[lamp] - 1, lamp), brightness (0, lamp)) << "lamp " << lamp << " still dark";
        EXPECT_GT (brightness (lightsFrom[lamp], lamp), brightness (lightsFrom[lamp] - 1, lamp)) << "lamp " << lamp;
        EXPECT_GT (brightness (litAt[lamp], lamp), brightness (litAt[lamp] - 1, lamp)) << "lamp " << lamp;
        // From litAt to the last frame, 26, a lamp keeps its full brightness.
        EXPECT_FLOAT_EQ (brightness (26, lamp), brightness (litAt[lamp], lamp)) << "lamp " << lamp << " fully lit";
    }
    // Between the lamps the background shows through.
    for (auto [x, y] : { std::pair { 5, 100 }, std::pair { 68, 100 }, std::pair { 36, 50 } })
        EXPECT_EQ (strip.getPixelAt (x, 26 * 248 + y).getAlpha(), 0) << x << ", " << y;

    // Around the second lamp from the bottom the clip light behind it must show
    // next to the lamp and be covered at the edges of its block (columns 2-72, rows 156-192).
    EXPECT_LT (strip.getPixelAt (65, 26 * 248 + 176).getAlpha(), 100);
    // These four points lie on the block's edges, so the art covers them fully.
    for (auto [x, y] : { std::pair { 2, 176 }, std::pair { 72, 176 }, std::pair { 36, 156 }, std::pair { 36, 191 } })
        EXPECT_EQ (strip.getPixelAt (x, 26 * 248 + y).getAlpha(), 255) << x << ", " << y;
}

TEST (EmbeddedImages, meterLampsGraduateFromAmberToWarmWhiteAndNoneIsRed)
{
    // Red belongs to the clip light alone: the lamps tell level, lit or dark.
    const auto strip = EmbeddedImages::meterLampStrip();
    // Lens rows per lamp. The average below leaves out three rows at each end and keeps columns 17
    // to 56.
    const int lampRows[][2] { { 211, 235 }, { 164, 188 }, { 114, 138 }, { 65, 89 }, { 13, 38 } }; // bottom lamp first

    auto lensColour = [&] (int frame, int lamp)
    {
        double red = 0.0, green = 0.0, blue = 0.0;
        int count = 0;
        for (int y = lampRows[lamp][0] + 3; y <= lampRows[lamp][1] - 3; ++y)
            for (int x = 17; x <= 56; ++x)
            {
                const auto pixel = strip.getPixelAt (x, frame * 248 + y);
                red += pixel.getRed();
                green += pixel.getGreen();
                blue += pixel.getBlue();
                ++count;
            }
        // The mean of the lens pixels is taken, so that single highlights or dark edges do not
        // decide the hue.
        return juce::Colour ((juce::uint8) (red / count), (juce::uint8) (green / count), (juce::uint8) (blue / count));
    };

    // Frames 0 and 26 are the fully dark and fully lit ends of the strip.
    for (int frame : { 0, 26 })
        for (int lamp = 0; lamp < 5; ++lamp)
        {
            // Hue in degrees: 25 to 60 runs from amber to yellow and leaves out red, which lies
            // near 0.
            const auto hueDegrees = lensColour (frame, lamp).getHue() * 360.0f;
            EXPECT_GE (hueDegrees, 25.0f) << "frame " << frame << ", lamp " << lamp;
            EXPECT_LE (hueDegrees, 60.0f) << "frame " << frame << ", lamp " << lamp;
        }

    // Lit, each lamp up the column is lighter and paler than the one below.
    for (int lamp = 1; lamp < 5; ++lamp)
    {
        const auto lower = lensColour (26, lamp - 1), upper = lensColour (26, lamp);
        EXPECT_GT (upper.getPerceivedBrightness(), lower.getPerceivedBrightness()) << "lamp " << lamp;
        EXPECT_LT (upper.getSaturation(), lower.getSaturation()) << "lamp " << lamp;
    }
}

TEST (EmbeddedImages, everyLabelStandsAtLeastSixPixelsTallInTheFirstWindow)
{
    // The first window is 463 x 600, half the design size: 6 pixels of capital
    // height there are 12 here. Each label is measured where the art says it
    // stands, so its box must hold its text and nothing else.
    constexpr int smallestCapHeight = 6 * 926 / 463;

    struct Picture
    {
        juce::String name;
        juce::Image image;
        std::vector<ArtLabel> labels;
    };
    std::vector<Picture> pictures { { "background", EmbeddedImages::background(), PanelLabels::all() } };
    for (int type = 0; type < 8; ++type)
        pictures.push_back ({ "Type picture " + juce::String (type), EmbeddedImages::typePicture (type), TypePictureArt::captions (type) });

    for (const auto& picture : pictures)
        for (const auto& label : picture.labels)
        {
            // The trace names the picture and label of any failure below.
            SCOPED_TRACE ((picture.name + ": " + label.text).toStdString());
            const auto measured = inkHeight (picture.image, label.box);
            EXPECT_GE (measured, smallestCapHeight);
            // Round letters overshoot the capital height a little, a Q's tail more.
            EXPECT_LE (measured, label.capHeight * 1.5f) << "the box holds more than the label's text";
        }
}
