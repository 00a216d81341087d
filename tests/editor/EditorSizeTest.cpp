/*
 * Checks how the editor picks, limits and stores its size through a settings file whose
 * "sizeRatio" value is the width as a fraction of the 926 x 1200 design. With no file, a refused
 * file or an unparsable value, the editor opens at 463 x 600, and on closing it stores the ratio
 * it is shown at. Stored ratios and corner drags are held between 309 x 400 and 926 x 1200 at the
 * design's shape. SettingsFileCheck::isSafeToRead must refuse every file that is not in the form
 * the framework writes, and this is checked before the editor opens.
 */
#include "EditorFixture.h"

#include "editor/SettingsFileCheck.h"

#include <string>
#include <sys/stat.h>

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
    // The width is 926 × ratio rounded, and the height keeps the design's shape, so 0.6 gives 556
    // x 720. Finite numbers outside the range, -1 among them, are clamped. Text that is not a
    // finite plain number, such as inf, hex or an overflowing exponent, gives the default instead.
    const Case cases[] {
        { "0.6", 556, 720 },                 // 555.6 rounds up
        { "0.7559395432472229", 700, 907 },  // 700 / 926 as a float
        { "1", 926, 1200 },
        { "5.0", 926, 1200 },                // above the largest size
        { "0.2", 309, 400 },                 // below the smallest size
        { "-1", 309, 400 },
        { "0.3326133909287257", 309, 400 },  // 308 / 926 would be 308 x 399
        { "+0.6", 556, 720 },
        { "nan", 463, 600 },                 // not a number: the default
        { "inf", 463, 600 },
        { "big", 463, 600 },
        { "0.6x", 463, 600 },
        { "0x1p-1", 463, 600 },
        { "1e3666666666666", 463, 600 },     // beyond any number a double holds
        { "1e-3666666666666", 463, 600 },
        { "", 463, 600 },
    };

    for (const auto& stored : cases)
    {
        SCOPED_TRACE (stored.stored);
        // Each case writes the file before opening, so the editor reads it fresh. Closing then
        // stores a ratio, which the next case overwrites.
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

    // Reopening reads the stored ratio back to the exact size that was set.
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 700);
    EXPECT_EQ (reopened.getHeight(), 907);
}

TEST_F (EditorSize, letsTheCornerDragOnlyWithinTheLimitsKeepingTheAspectRatio)
{
    auto& editor = openEditor();
    auto& constrainer = *editor.getConstrainer();

    struct Case { juce::Rectangle<int> dragged, expected; };
    // A 926 x 1100 drag keeps the width, and the height follows to 1200. 2000 x 2600 and 100 x 100
    // are pulled to the largest and smallest sizes.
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
        // The controls are scaled by the new width over 926, so 309 wide gives about 0.334.
        EXPECT_EQ (editor.driveSlider->getTransform(), juce::AffineTransform::scale ((float) drag.expected.getWidth() / 926.0f));
    }

    closeEditor();
    // Closing stores the last drag, 700 x 907.
    EXPECT_EQ (storedRatioText(), "0.7559395432472229");
}

TEST_F (EditorSize, followsTheWidthWhenTheHostImposesAnotherAspectRatio)
{
    auto& editor = openEditor();
    // 600 x 600 is not the design's shape. The controls follow the width alone, and the background
    // still covers the bottom row, y = 599.
    editor.setSize (600, 600);

    EXPECT_EQ (editor.typeAButton.getTransform(), juce::AffineTransform::scale (600.0f / 926.0f));

    // The background is stretched over the whole imposed height.
    juce::Image image (juce::Image::ARGB, 600, 600, true);
    juce::Graphics g (image);
    editor.paint (g);
    EXPECT_GT (image.getPixelAt (300, 599).getAlpha(), 0);
}

TEST_F (EditorSize, aSettingsFileNotInTheFormItIsWrittenInOpensAtTheDefaultSizeAndTheNextSaveReplacesIt)
{
    // Pieces of a file in the framework's own form. Most cases are built from them with one
    // departure added.
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n";
    const std::string ratio = "<VALUE name=\"sizeRatio\" val=\"0.6\"/>";
    const auto repeated = [] (const std::string& text, int times) {
        std::string result;
        for (int i = 0; i < times; ++i)
            result += text;
        return result;
    };

    struct Case
    {
        const char* what;
        std::string content;
    };
    // In the binary form the literal is split after \x00 so the escape does not swallow the
    // following 0. The length 22 keeps the embedded zero bytes, which would otherwise end the
    // string.
    const Case cases[] = {
        { "40,000 nested elements", header + "<PROPERTIES>" + repeated ("<a>", 40000) + ratio + "</PROPERTIES>" },
        { "30,000 keys", header + "<PROPERTIES>" + repeated ("<VALUE name=\"k\" val=\"1\"/>", 30000) + ratio + "</PROPERTIES>" },
        { "larger than any file it writes", header + "<PROPERTIES>" + ratio + repeated (" ", 5000) + "</PROPERTIES>" },
        { "cut off inside a character", header + "<PROPERTIES>" + ratio + "<VALUE name=\"k\" val=\"\xf0" },
        { "cut off inside a character in a comment", header + "<PROPERTIES>" + ratio + "<!-- \xf4\x8f" },
        { "Latin-1 text", header + "<PROPERTIES>" + ratio + "<VALUE name=\"Gr\xf6\xdf\xe9\" val=\"1\"/></PROPERTIES>" },
        { "an entity it does not write", header + "<PROPERTIES>" + ratio + "<VALUE name=\"k\" val=\"&#0;\"/></PROPERTIES>" },
        { "a document type", header + "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]><PROPERTIES>" + ratio + "</PROPERTIES>" },
        { "another root", header + "<SETTINGS>" + ratio + "</SETTINGS>" },
        { "never closed", header + "<PROPERTIES>" + ratio },
        { "the binary form", std::string ("PROP\x01\x00\x00\x00sizeRatio\x00" "0.6\x00", 22) },
        // The framework parses each stored value as XML again when it saves,
        // and its parser never returns on this one.
        { "markup in a value", "<PROPERTIES><VALUE name=\"k\" val=\"&lt;S&gt;&lt;??&gt;&amp;\"/></PROPERTIES>\n" },
        { "another key", header + "<PROPERTIES>" + ratio + "<VALUE name=\"other\" val=\"1\"/></PROPERTIES>" },
        { "the key twice", header + "<PROPERTIES>" + ratio + ratio + "</PROPERTIES>" },
        { "the key in another case", header + "<PROPERTIES><VALUE name=\"SizeRatio\" val=\"0.6\"/></PROPERTIES>" },
        { "an entity in the number", header + "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"0&#46;6\"/></PROPERTIES>" },
        { "text that is not a number", header + "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"big\"/></PROPERTIES>" },
        { "the value as an element", header + "<PROPERTIES><VALUE name=\"sizeRatio\"><a/></VALUE></PROPERTIES>" },
        { "the attributes swapped", header + "<PROPERTIES><VALUE val=\"0.6\" name=\"sizeRatio\"/></PROPERTIES>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // replaceWithData takes a pointer and a size, so invalid UTF-8 and zero bytes are written
        // exactly.
        ASSERT_TRUE (settingsFile().replaceWithData (c.content.data(), c.content.size()));
        // Refused before the editor opens: some of these would never let it open.
        ASSERT_FALSE (SettingsFileCheck::isSafeToRead (settingsFile()));

        auto& editor = openEditor();
        EXPECT_EQ (editor.getWidth(), 463);
        EXPECT_EQ (editor.getHeight(), 600);
        closeEditor();

        // Closing stores the size, and this replaces the refused file with one holding the default
        // ratio.
        EXPECT_EQ (storedRatioText(), "0.5");
    }
}

TEST_F (EditorSize, somethingOtherThanAFileInItsPlaceIsNeverRead)
{
    // A pipe no one writes would stall the editor: it is removed like any refused file.
    ASSERT_EQ (::mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600), 0);
    // Opening returns at the default size instead of waiting on the pipe, and closing stores 0.5
    // in its place.
    EXPECT_EQ (openEditor().getWidth(), 463);
    closeEditor();
    EXPECT_EQ (storedRatioText(), "0.5");

    // A folder that holds something cannot be removed: the size is kept in
    // memory only.
    settingsFile().deleteFile();
    // A folder with a file inside now sits at the settings path, so nothing can be read from it or
    // saved there.
    ASSERT_TRUE (settingsFile().getChildFile ("inside").create());
    openEditor().setSize (700, 907);
    closeEditor();
    // The 700 x 907 size is lost on reopening, and the folder's content is left as it was.
    EXPECT_EQ (openEditor().getWidth(), 463);
    EXPECT_TRUE (settingsFile().getChildFile ("inside").existsAsFile());
}

TEST_F (EditorSize, readsTheFileInTheFormTheFrameworkWritesIt)
{
    struct Case
    {
        const char* what;
        std::string content;
        int width;
    };
    const Case cases[] = {
        { "as written", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"sizeRatio\" val=\"0.6\"/>\n</PROPERTIES>\n", 556 },
        { "without its declaration", "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"0.7559395432472229\"/></PROPERTIES>", 700 },
        { "with an exponent", "<PROPERTIES><VALUE name=\"sizeRatio\" val=\"6e-1\"/></PROPERTIES>", 556 },
        { "no key yet", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n", 463 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Accepted forms must pass the check. Opening a second time reads the file as closing
        // rewrote it, so that rewrite must pass as well.
        ASSERT_TRUE (settingsFile().replaceWithData (c.content.data(), c.content.size()));
        EXPECT_TRUE (SettingsFileCheck::isSafeToRead (settingsFile()));

        EXPECT_EQ (openEditor().getWidth(), c.width);
        closeEditor();
        EXPECT_EQ (openEditor().getWidth(), c.width) << "the file as the framework wrote it again";
        closeEditor();
    }
}
