#pragma once

// Makes a chain of nested folders "d/d/d/...", working from open folders so
// that it can go deeper than any path can name. Test and benchmark code only;
// POSIX.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** `levels` folders nested below `root`, with a preset "at N.rcp" in the
    folder at each level N listed in `presetLevels`; false on any failure. */
inline bool makeFolderChain (const juce::File& root, int levels, const std::vector<int>& presetLevels)
{
    int folder = ::open (root.getFullPathName().toRawUTF8(), O_DIRECTORY | O_RDONLY);
    for (int level = 1; level <= levels && folder >= 0; ++level)
    {
        const int inner = ::mkdirat (folder, "d", 0755) == 0 ? ::openat (folder, "d", O_DIRECTORY | O_RDONLY) : -1;
        ::close (folder);
        folder = inner;

        if (folder >= 0 && std::find (presetLevels.begin(), presetLevels.end(), level) != presetLevels.end())
        {
            const int preset = ::openat (folder, ("at " + std::to_string (level) + ".rcp").c_str(), O_CREAT | O_WRONLY, 0644);
            if (preset < 0 || ::close (preset) != 0)
            {
                ::close (folder);
                return false;
            }
        }
    }

    return folder >= 0 && ::close (folder) == 0;
}
