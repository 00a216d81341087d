#pragma once

// Points HOME at a fresh temporary folder for as long as it lives, so that
// everything the framework resolves under the user's home (Documents, and with
// it the preset folder) lands there and never in the real user's folders.
// Test, benchmark and fuzzing code only; POSIX.

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        const char* temporaryRoot = std::getenv ("TMPDIR");
        auto pattern = std::string (temporaryRoot != nullptr ? temporaryRoot : "/tmp") + "/scorvane-home-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            std::abort(); // never fall back to the real home

        folder = juce::File (pattern);
        ::setenv ("HOME", pattern.c_str(), 1);
    }

    ~TemporaryHome()
    {
        if (previousHome)
            ::setenv ("HOME", previousHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const { return folder; }

    /** The preset folder a processor made now would use. */
    juce::File presetFolder() const { return folder.getChildFile ("Documents/Kaldrex/Presets/SCORVANE"); }

private:
    juce::File folder;
    std::optional<std::string> previousHome;

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;
};
