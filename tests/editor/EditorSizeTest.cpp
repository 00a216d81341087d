#include "EditorFixture.h"

class EditorSize : public EditorFixture
{
};

TEST_F (EditorSize, opensAtHalfScaleWithoutASettingsFileAndStoresThatScale)
{
    ASSERT_FALSE (settingsFile().exists());

    auto& editor = openEditor();
    EXPECT_EQ (editor.getWidth(), 463);
    EXPECT_EQ (editor.getHeight(), 600);

    closeEditor();
    EXPECT_EQ (storedRatioText(), "0.5");
}

TEST_F (EditorSize, opensAtTheStoredScaleMadeLegal)
{
    struct Case { const char* stored; int width, height; };
    const Case cases[] {
        { "0.6", 556, 720 },                 // 555.6 rounds up
        { "0.7559395432472229", 700, 907 },  // 700 / 926 as a float
        { "1", 926, 1200 },
        { "5.0", 926, 1200 },                // above the largest size
        { "0.2", 309, 400 },                 // below the smallest size
        { "-1", 309, 400 },
        { "0.3326133909287257", 309, 400 },  // 308 / 926 would be 308 x 399
        { "nan", 463, 600 },                 // not a number: the default
        { "big", 463, 600 },
        { "", 463, 600 },
    };

    for (const auto& stored : cases)
    {
        SCOPED_TRACE (stored.stored);
        storeRatioText (stored.stored);
        auto& editor = openEditor();
        EXPECT_EQ (editor.getWidth(), stored.width);
        EXPECT_EQ (editor.getHeight(), stored.height);
        closeEditor();
    }
}

TEST_F (EditorSize, storesAResizeWhenTheEditorClosesBeforeTheSaveDelay)
{
    auto& editor = openEditor();
    editor.setSize (700, 907);

    // The file is written 3 s after the last change, or when the editor goes.
    EXPECT_NE (storedRatioText(), "0.7559395432472229");
    closeEditor();
    EXPECT_EQ (storedRatioText(), "0.7559395432472229");

    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 700);
    EXPECT_EQ (reopened.getHeight(), 907);
}

TEST_F (EditorSize, letsTheCornerDragOnlyWithinTheLimitsKeepingTheAspectRatio)
{
    auto& editor = openEditor();
    auto& constrainer = *editor.getConstrainer();

    struct Case { juce::Rectangle<int> dragged, expected; };
    const Case cases[] {
        { { 0, 0, 926, 1100 }, { 0, 0, 926, 1200 } },
        { { 0, 0, 2000, 2600 }, { 0, 0, 926, 1200 } },
        { { 0, 0, 100, 100 }, { 0, 0, 309, 400 } },
        { { 0, 0, 700, 907 }, { 0, 0, 700, 907 } },
    };

    for (const auto& drag : cases)
    {
        // What the corner resizer does: the bottom and right edges move.
        constrainer.setBoundsForComponent (&editor, drag.dragged, false, false, true, true);
        EXPECT_EQ (editor.getBounds(), drag.expected) << drag.dragged.toString();
        EXPECT_EQ (editor.driveSlider->getTransform(), juce::AffineTransform::scale ((float) drag.expected.getWidth() / 926.0f));
    }

    closeEditor();
    EXPECT_EQ (storedRatioText(), "0.7559395432472229");
}

TEST_F (EditorSize, followsTheWidthWhenTheHostImposesAnotherAspectRatio)
{
    auto& editor = openEditor();
    editor.setSize (600, 600);

    EXPECT_EQ (editor.typeAButton.getTransform(), juce::AffineTransform::scale (600.0f / 926.0f));

    // The background is stretched over the whole imposed height.
    juce::Image image (juce::Image::ARGB, 600, 600, true);
    juce::Graphics g (image);
    editor.paint (g);
    EXPECT_GT (image.getPixelAt (300, 599).getAlpha(), 0);
}
