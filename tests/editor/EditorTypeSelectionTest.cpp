/*
 * Tests the editor's eight Type buttons, which work as one radio group, and their pictures against
 * the processor's eight type parameters. Each state is read as a string of letters A..H, so
 * buttons, pictures and parameters can be compared in plain equality checks. startLogging attaches
 * TypeParameterLog once the editor is open, and from then on it records every type-parameter
 * change in order. This lets a test check that the old Type is turned off before the new one is
 * turned on. TearDown detaches the log from every type parameter before the fixture's own
 * teardown.
 */
#include "EditorFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Position i is Type letter 'A' + i, matched with entry i of the editor's typeButtons() and
// typePictures().
const char* const typeIDs[] { "typeAbutton", "typeBbutton", "typeCbutton", "typeDbutton",
                              "typeEbutton", "typeFbutton", "typeGbutton", "typeHbutton" };

/** Records every change of the type parameters, in order, as "typeBbutton=1". */
struct TypeParameterLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int index, float value) override
    {
        // Values of 0.5 and above are logged as on. at() throws for any index that startLogging
        // did not record.
        changes.push_back (idsByIndex.at (index) + (value >= 0.5f ? "=1" : "=0"));
    }

    void parameterGestureChanged (int, bool) override {}

    std::map<int, std::string> idsByIndex;
    std::vector<std::string> changes;
};
} // namespace

class EditorTypeSelection : public EditorFixture
{
protected:
    void TearDown() override
    {
        for (auto* id : typeIDs)
            parameter (id).removeListener (&log);

        EditorFixture::TearDown();
    }

    void startLogging()
    {
        for (auto* id : typeIDs)
        {
            auto& typeParameter = parameter (id);
            // The index is recorded before the listener is added, so every callback finds its id.
            log.idsByIndex[typeParameter.getParameterIndex()] = id;
            typeParameter.addListener (&log);
        }
    }

    void selectOnly (int typeIndex)
    {
        // Every Type is written in order A..H, the chosen one as on. An index outside 0..7 turns
        // them all off.
        for (int i = 0; i < 8; ++i)
            setFromHost (typeIDs[i], i == typeIndex ? 1.0f : 0.0f);
    }

    /** The letters of the Types for which `isOn` holds: "B", "" for none, "AC". */
    template <typename Predicate>
    static std::string lettersWhere (Predicate isOn)
    {
        // With B and D on, the result is "BD".
        std::string letters;
        for (size_t i = 0; i < 8; ++i)
            if (isOn (i))
                letters += (char) ('A' + i);
        return letters;
    }

    std::string buttonsOn() { return lettersWhere ([this] (size_t i) { return currentEditor->typeButtons()[i]->getToggleState(); }); }
    std::string picturesShown() { return lettersWhere ([this] (size_t i) { return currentEditor->typePictures()[i]->isVisible(); }); }
    std::string parametersOn() { return lettersWhere ([this] (size_t i) { return isOn (typeIDs[i]); }); }

    TypeParameterLog log;
};

TEST_F (EditorTypeSelection, opensShowingThePictureOfTheTypeThatIsOn)
{
    struct Case { std::vector<int> typesOn; std::string expected; };
    const Case cases[] {
        { { 2 }, "C" },
        { {}, "" },
        { { 0, 2 }, "C" }, // the later one wins: the radio group turns A off
    };

    for (const auto& opening : cases)
    {
        SCOPED_TRACE (opening.expected);
        // All eight are written before the editor opens, so it must show what the parameters
        // already hold.
        for (int i = 0; i < 8; ++i)
            setFromHost (typeIDs[i], std::find (opening.typesOn.begin(), opening.typesOn.end(), i) != opening.typesOn.end() ? 1.0f : 0.0f);

        openEditor();
        EXPECT_EQ (buttonsOn(), opening.expected);
        EXPECT_EQ (picturesShown(), opening.expected);
        EXPECT_EQ (parametersOn(), opening.expected);
        closeEditor();
    }
}

TEST_F (EditorTypeSelection, aClickOnAnotherTypeWritesTheOldOneOffBeforeTheNewOneOn)
{
    selectOnly (0);
    auto& editor = openEditor();
    startLogging();

    editor.typeBButton.triggerClick();
    dispatchMessages();

    // A's change must come first: the old Type is written off before the new one on.
    EXPECT_EQ (log.changes, (std::vector<std::string> { "typeAbutton=0", "typeBbutton=1" }));
    EXPECT_EQ (picturesShown(), "B");
    EXPECT_EQ (buttonsOn(), "B");
}

TEST_F (EditorTypeSelection, aClickOnTheTypeThatIsOnChangesNothing)
{
    selectOnly (1);
    auto& editor = openEditor();
    startLogging();

    editor.typeBButton.triggerClick();
    dispatchMessages();

    // No change reaches the listener, and B stays on.
    EXPECT_TRUE (log.changes.empty());
    EXPECT_EQ (picturesShown(), "B");
    EXPECT_EQ (parametersOn(), "B");
}

TEST_F (EditorTypeSelection, followsTheHostTurningTypesOnAndOff)
{
    selectOnly (1);
    openEditor();
    startLogging();

    // From the host's own thread, as automation arrives.
    std::thread host ([this] { setFromHost ("typeDbutton", 1.0f); });
    host.join();
    dispatchMessages();

    EXPECT_EQ (buttonsOn(), "D");
    EXPECT_EQ (picturesShown(), "D");
    EXPECT_EQ (parametersOn(), "D");
    // Turning D on from the host must also turn B's parameter off.
    EXPECT_NE (std::find (log.changes.begin(), log.changes.end(), "typeBbutton=0"), log.changes.end());

    // The only Type on, turned off: no button on, no picture.
    setFromHost ("typeDbutton", 0.0f);
    dispatchMessages();
    EXPECT_EQ (buttonsOn(), "");
    EXPECT_EQ (picturesShown(), "");
    EXPECT_EQ (parametersOn(), "");
}

TEST_F (EditorTypeSelection, showsThePictureOfTheTypeThatARestoredStateSelects)
{
    selectOnly (4);
    juce::MemoryBlock presetWithTypeE;
    processor->getStateInformation (presetWithTypeE);

    selectOnly (0);
    openEditor();
    ASSERT_EQ (picturesShown(), "A");

    // The state saved with E on is restored while the editor shows A, and the open editor must
    // follow it.
    processor->setStateInformation (presetWithTypeE.getData(), (int) presetWithTypeE.getSize());
    dispatchMessages();

    EXPECT_EQ (picturesShown(), "E");
    EXPECT_EQ (buttonsOn(), "E");
    EXPECT_EQ (parametersOn(), "E");
}

TEST_F (EditorTypeSelection, aSwitchClickFlipsOnlyItsOwnParameter)
{
    auto& editor = openEditor();
    // Every value is kept so that the second click can be shown to restore all of them.
    const auto before = allParameterValues();
    const auto wasOn = isOn ("smButton");
    const auto shown = picturesShown();

    editor.smButton.triggerClick();
    dispatchMessages();

    EXPECT_NE (isOn ("smButton"), wasOn);
    EXPECT_EQ (picturesShown(), shown);

    editor.smButton.triggerClick();
    dispatchMessages();
    EXPECT_EQ (allParameterValues(), before);
}
