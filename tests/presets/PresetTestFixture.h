#pragma once

// A processor in a fresh temporary home, its preset manager with scripted file
// dialogs, and helpers to lay out preset folders and read the preset box's
// menu. Test code only.

#include "presets/PresetBox.h"
#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline juce::MemoryBlock contentsOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

class PresetTest : public testing::Test
{
protected:
    TemporaryHome home;
    std::unique_ptr<ZorudadadAudioProcessor> processor = std::make_unique<ZorudadadAudioProcessor>();
    ProcessorPresetManager& manager = *processor->presetManager;
    juce::ValueTree& state() { return processor->parameterTree->state; }

    /** What the scripted dialogs were asked, and what they answer next. */
    std::vector<PresetFileDialogRequest> dialogRequests;
    juce::File dialogAnswer;

    /** The files the user was asked about replacing, and the answer given. */
    std::vector<juce::File> replaceQuestions;
    bool replaceAnswer = true;

    void SetUp() override
    {
        manager.chooseFile = [this] (const PresetFileDialogRequest& request)
        {
            dialogRequests.push_back (request);
            return dialogAnswer;
        };
        manager.askToReplace = [this] (const juce::File& existingFile)
        {
            replaceQuestions.push_back (existingFile);
            return replaceAnswer;
        };
    }

    /** An empty folder of its own as the preset folder, for the boxes made after. */
    juce::File useEmptyPresetFolder()
    {
        manager.presetFolder = home.getFolder().getChildFile ("Presets");
        manager.presetFolder.createDirectory();
        return manager.presetFolder;
    }

    juce::File presetFile (const juce::String& relativePath) const { return manager.presetFolder.getChildFile (relativePath); }

    /** Creates the file with the given bytes, and its folders. */
    juce::File writeFile (const juce::String& relativePath, const juce::MemoryBlock& bytes) const
    {
        auto file = presetFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File writeFile (const juce::String& relativePath, const juce::String& text = "x") const
    {
        return writeFile (relativePath, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    juce::MemoryBlock currentStateBlock()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    /** A state block from this processor with one parameter moved. */
    juce::MemoryBlock stateBlockWith (const char* parameterId, float rawValue, const juce::String& presetName)
    {
        const auto before = currentStateBlock();
        setRawValue (parameterId, rawValue);
        flushParametersToState();
        state().setProperty (manager.currentPresetId, presetName, nullptr);
        state().setProperty (manager.presetModifiedId, false, nullptr);
        const auto block = currentStateBlock();
        processor->setStateInformation (before.getData(), (int) before.getSize());
        return block;
    }

    void setRawValue (const char* parameterId, float rawValue)
    {
        auto* parameter = processor->parameterTree->getParameter (parameterId);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    float rawValue (const char* parameterId) const
    {
        return processor->parameterTree->getRawParameterValue (parameterId)->load();
    }

    juce::String currentPreset() { return state().getProperty (manager.currentPresetId).toString(); }
    bool isModified() { return state().getProperty (manager.presetModifiedId); }

    /** Delivers the framework's pending asynchronous messages (the box's change
        notifications). */
    static void deliverPendingMessages()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** The parameter values reach the state tree from a timer; this runs it now. */
    void flushParametersToState() { processor->parameterTree->copyState(); }

    /** The menu as text: sub-menus as "Name[...]", disabled ones marked "-",
        items as "text=id". */
    static juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                entries.add (item.text + (item.isEnabled ? "" : "-") + "[" + describe (*item.subMenu) + "]");
            else
                entries.add (item.text + "=" + juce::String (item.itemID));
        }
        return entries.joinIntoString (" ");
    }

    /** presetFiles relative to the preset folder, in order, joined by ", ";
        sorted when the order depends on the file system's listing. */
    juce::String listedFiles (bool sorted = false) const
    {
        juce::StringArray paths;
        for (const auto& file : manager.presetFiles)
            paths.add (file.getRelativePathFrom (manager.presetFolder));
        if (sorted)
            paths.sort (true);
        return paths.joinIntoString (", ");
    }
};
