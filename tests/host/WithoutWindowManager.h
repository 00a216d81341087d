#pragma once

// For programs that open JUCE windows on Xvfb (run_with_xvfb.sh). Test and
// benchmark code only; Linux.

#include <dlfcn.h>

/** A console app of JUCE's installs no X error handler, and Xlib's own ends
    the process on any error. With no window manager running, JUCE sets some
    window properties under atoms that only a window manager creates (atom 0):
    harmless errors that a desktop never produces. This ignores X errors. */
inline void tolerateXErrorsWithoutAWindowManager()
{
    static void* const x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;

    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
        setHandler ([] (void*, void*) { return 0; });
}
