// Linked into the LV2 manifest program that the build runs on the plug-in:
// that program makes an instance, and every instance writes its "Default"
// preset under the user's Documents; it also opens the editor, which stores
// its size in the settings file. Before its main runs, HOME and the settings
// folder are pointed inside the build tree, so building never writes into the
// real home or the system's settings folder.

#include <cstdlib>

namespace
{
#if ! defined(_WIN32)
const bool homeIsInTheBuildTree = [] {
    return ::setenv ("HOME", SCORVANE_LV2_MANIFEST_HOME, 1) == 0
        && ::setenv ("SCORVANE_SETTINGS_FOLDER", SCORVANE_LV2_MANIFEST_HOME "/settings", 1) == 0;
}();
#endif
} // namespace
