#pragma once

// True in the AddressSanitizer build, where the chain runs several times
// slower: the longest tests then run a shorter or thinner version of
// themselves (memory and undefined-behaviour errors need the code paths, not
// the statistics of many cases).

#if defined(__SANITIZE_ADDRESS__)
    #define SCORVANE_UNDER_SANITIZER 1
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define SCORVANE_UNDER_SANITIZER 1
    #endif
#endif
#if ! defined(SCORVANE_UNDER_SANITIZER)
    #define SCORVANE_UNDER_SANITIZER 0
#endif

inline constexpr bool underSanitizer = SCORVANE_UNDER_SANITIZER != 0;
