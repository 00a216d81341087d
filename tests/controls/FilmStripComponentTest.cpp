/*
 * Checks FilmStripComponent by rendering it over fixture strips in which frame i is a solid colour
 * with red equal to i, so reading one pixel back names the frame drawn. The helper shownFrame
 * builds a fresh component that watches an atomic value, gives it a strip and a frame count, sizes
 * it to exactly one frame and samples the centre. The tests cover how values map to frames,
 * including out-of-range and non-finite values, a missing image, one frame stretched over larger
 * bounds, opacity, and the check that decides whether a repaint is needed.
 */
#include "controls/FilmStripComponent.h"

#include "FixtureImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One row of the mapping table: the strip's frame count, the watched value, and the frame the
// component must show.
struct DisplayCase
{
    int frames;
    float value;
    int expectedFrame;
};

// The component is sized to exactly one frame, so the centre pixel (5, 2) lies inside whichever
// frame is drawn; opacity 1.0 keeps that pixel fully opaque, so frameAt reports its red value.
int shownFrame (int frames, float value, int width = 10, int frameHeight = 4)
{
    std::atomic<float> watched { value };
    FilmStripComponent strip (watched, 1.0f);
    strip.filmStripImage = FixtureImages::solidFrameStrip (width, frameHeight, frames);
    strip.numFrames = (size_t) frames;
    strip.setSize (width, frameHeight);
    return FixtureImages::frameAt (FixtureImages::render (strip), width / 2, frameHeight / 2);
}
} // namespace

TEST (FilmStripComponent, showsTheFrameOfTheWatchedValue)
{
    const float inf = std::numeric_limits<float>::infinity();
    // The table reads as value times frame count with the fraction dropped, then held to the last
    // frame and to no more than frame 60. For example 0.5 x 60 = 30, 0.5 x 27 = 13.5 gives 13, and
    // 0.8 x 100 = 80 is held at 60. Values of 7.0, 3e9 and infinity land on 59, while NaN,
    // negatives and minus infinity land on 0.
    const DisplayCase cases[] {
        { 60, -0.5f, 0 }, { 60, 0.0f, 0 }, { 60, 0.5f, 30 }, { 60, 1.0f, 59 }, { 60, 7.0f, 59 },
        { 60, 0.95f, 57 },                 // 0.95f x 60 in single precision is just below 57.0
        { 27, 0.5f, 13 }, { 27, 0.99f, 26 }, { 27, 3.0f, 26 },
        { 100, 0.8f, 60 },                 // the frame index never passes 60
        { 61, 1.0f, 60 },
        { 60, std::nanf (""), 0 }, { 60, inf, 59 }, { 60, 3.0e9f, 59 }, { 60, -inf, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (shownFrame (c.frames, c.value), c.expectedFrame) << c.frames << " frames, value " << c.value;
}

TEST (FilmStripComponent, drawsNothingWithoutAnImage)
{
    std::atomic<float> watched { 0.5f };
    FilmStripComponent strip (watched, 1.0f);
    strip.setSize (20, 10);
    // Even with the refresh timer running, a missing image leaves every pixel transparent, so
    // frameAt returns -1.
    strip.startTimer (FilmStripComponent::stripRefreshMs);
    EXPECT_EQ (FixtureImages::frameAt (FixtureImages::render (strip), 10, 5), -1);
}

TEST (FilmStripComponent, stretchesOneFrameOverItsBoundsAndDropsLeftoverRows)
{
    std::atomic<float> watched { 0.99f };
    FilmStripComponent strip (watched, 1.0f);
    // 3 frames of 4 rows plus 2 leftover rows at the bottom that must never show.
    auto image = FixtureImages::solidFrameStrip (8, 4, 3);
    // The padded image is 14 rows tall: 3 frames of 4 rows, then 2 white rows. With numFrames set
    // to 3, the frame height must come out as 4. A white pixel would read as red 255, not as frame
    // 2.
    juce::Image padded (juce::Image::ARGB, 8, 14, true, juce::SoftwareImageType());
    {
        juce::Graphics g (padded);
        g.drawImageAt (image, 0, 0);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 12, 8, 2);
    }
    strip.filmStripImage = padded;
    strip.numFrames = 3;
    strip.setSize (40, 30);

    const auto rendered = FixtureImages::render (strip);
    // A value of 0.99 x 3 = 2.97 selects frame 2. Both corners and the centre of the 40 by 30
    // bounds read frame 2, so that single 8 by 4 frame is stretched over the whole component.
    for (auto [x, y] : { std::pair { 1, 1 }, std::pair { 38, 28 }, std::pair { 20, 15 } })
        EXPECT_EQ (FixtureImages::frameAt (rendered, x, y), 2) << x << ", " << y;
}

TEST (FilmStripComponent, drawsWithItsOpacity)
{
    std::atomic<float> watched { 0.0f };
    FilmStripComponent strip (watched, 0.5f);
    strip.filmStripImage = FixtureImages::solidFrameStrip (4, 4, 2);
    strip.numFrames = 2;
    strip.setSize (4, 4);
    // Opacity 0.5 over an opaque fixture gives an alpha of about 128; the tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR (FixtureImages::render (strip).getPixelAt (2, 2).getAlpha(), 128, 1);
}

TEST (FilmStripComponent, asksForARepaintOnlyWhenTheValueMovesToAnotherFrame)
{
    std::atomic<float> watched { 0.5f };
    FilmStripComponent strip (watched, 1.0f);
    strip.filmStripImage = FixtureImages::solidFrameStrip (10, 4, 60);
    strip.numFrames = 60;
    strip.setSize (10, 4);
    // Before anything has been drawn there is no shown frame, so any value counts as a change.
    EXPECT_TRUE (strip.frameHasChanged()) << "nothing drawn yet";

    FixtureImages::render (strip);
    EXPECT_FALSE (strip.frameHasChanged());

    // 0.505 x 60 = 30.3, which still truncates to frame 30, so no repaint is wanted.
    watched = 0.505f; // still frame 30
    EXPECT_FALSE (strip.frameHasChanged());

    // 0.52 x 60 = 31.2, which moves to frame 31.
    watched = 0.52f; // frame 31
    EXPECT_TRUE (strip.frameHasChanged());
    FixtureImages::render (strip);
    EXPECT_FALSE (strip.frameHasChanged());
}
