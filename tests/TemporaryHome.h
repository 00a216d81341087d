#pragma once

// Points HOME at a fresh temporary folder for as long as it lives, so that
// everything the framework resolves under the user's home (Documents, and with
// it the preset folder) lands there and never in the real user's folders.
// Test, benchmark, fuzzing and tool code only; POSIX.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

/** A new, empty folder under TMPDIR (or /tmp) whose name no other process
    can be given, however many tests run at once; aborts rather than return
    a folder that is not new. */
inline juce::File makeUniqueTemporaryFolder (const std::string& prefix)
{
    const char* temporaryRoot = std::getenv ("TMPDIR");
    auto pattern = std::string (temporaryRoot != nullptr ? temporaryRoot : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
        std::abort();
    return juce::File (pattern);
}

/** Sets an environment variable for as long as it lives, then puts back what
    was there before (or removes it). */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::string& value) : name (variableName)
    {
        if (const char* previous = std::getenv (name))
            previousValue = previous;
        ::setenv (name, value.c_str(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (previousValue)
            ::setenv (name, previousValue->c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previousValue;

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;
};

/** HOME in a fresh temporary folder, and the editor's settings file and the
    user's data folder (which holds the trash) inside it, so neither the
    user's Documents, nor their trash, nor the system's settings folder is
    ever written. */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder (makeUniqueTemporaryFolder ("scorvane-home")), // never the real home
          home ("HOME", folder.getFullPathName().toStdString()),
          editorSettings ("SCORVANE_SETTINGS_FOLDER", folder.getChildFile ("settings").getFullPathName().toStdString()),
          dataHome ("XDG_DATA_HOME", folder.getChildFile (".local/share").getFullPathName().toStdString())
    {
    }

    ~TemporaryHome()
    {
        // Not the framework's deleteRecursively: its listing cannot hold the
        // names that are not UTF-8 some tests make.
        std::error_code ignored;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    }

    const juce::File& getFolder() const { return folder; }

    /** The preset folder a processor made now would use. */
    juce::File presetFolder() const { return folder.getChildFile ("Documents/Kaldrex/Presets/SCORVANE"); }

private:
    juce::File folder;
    ScopedEnvironmentVariable home;
    ScopedEnvironmentVariable editorSettings;
    ScopedEnvironmentVariable dataHome;

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;
};
