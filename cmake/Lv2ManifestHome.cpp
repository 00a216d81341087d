// Linked into the LV2 manifest program that the build runs on the plug-in:
// that program makes an instance, and every instance writes its "Default"
// preset under the user's Documents. Before its main runs, HOME is pointed at
// a folder inside the build tree, so building never writes into the real home.

#include <cstdlib>

namespace
{
#if ! defined(_WIN32)
const bool homeIsInTheBuildTree = [] { return ::setenv ("HOME", SCORVANE_LV2_MANIFEST_HOME, 1) == 0; }();
#endif
} // namespace
