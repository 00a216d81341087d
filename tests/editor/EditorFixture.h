#pragma once

// Opens and closes the editor the way a host's wrapper does, on a processor of
// its own, with the settings file in a temporary folder. Test code only.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

class EditorFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // A name of its own: tests in parallel processes must not share (and
        // delete) one another's folder.
        settingsFolder = makeUniqueTemporaryFolder ("scorvane-editor-settings");
        settingsFolderVariable.emplace ("SCORVANE_SETTINGS_FOLDER", settingsFolder.getFullPathName().toStdString());

        processor = std::make_unique<ZorudadadAudioProcessor>();
    }

    void TearDown() override
    {
        closeEditor();
        processor.reset();
        settingsFolderVariable.reset();
        settingsFolder.deleteRecursively();
    }

    ZorudadadAudioProcessorEditor& openEditor()
    {
        closeEditor();
        currentEditor.reset (dynamic_cast<ZorudadadAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (currentEditor, nullptr);
        return *currentEditor;
    }

    void closeEditor()
    {
        if (currentEditor != nullptr)
        {
            processor->editorBeingDeleted (currentEditor.get());
            currentEditor.reset();
        }
    }

    juce::File settingsFile() const { return settingsFolder.getChildFile ("Scorvane.settings"); }

    /** "sizeRatio" as the settings file holds it, or empty text when it has none. */
    juce::String storedRatioText() const
    {
        if (auto xml = juce::parseXML (settingsFile()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == "sizeRatio")
                    return value->getStringAttribute ("val");

        return {};
    }

    void storeRatioText (const juce::String& text)
    {
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "sizeRatio");
        value->setAttribute ("val", text);
        ASSERT_TRUE (properties.writeTo (settingsFile()));
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor->parameterTree->getParameter (id);
        if (found == nullptr)
            throw std::runtime_error (("no parameter " + id).toStdString());
        return *found;
    }

    bool isOn (const juce::String& id) { return parameter (id).getValue() >= 0.5f; }

    void setFromHost (const juce::String& id, float normalisedValue)
    {
        parameter (id).setValueNotifyingHost (normalisedValue);
    }

    std::vector<float> allParameterValues() const
    {
        std::vector<float> values;
        for (auto* each : processor->getParameters())
            values.push_back (each->getValue());
        return values;
    }

    /** Lets queued messages (clicks, asynchronous updates) run. */
    static void dispatchMessages (int milliseconds = 20)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    juce::File settingsFolder;
    std::optional<ScopedEnvironmentVariable> settingsFolderVariable;
    std::unique_ptr<ZorudadadAudioProcessor> processor;
    std::unique_ptr<ZorudadadAudioProcessorEditor> currentEditor;
};
