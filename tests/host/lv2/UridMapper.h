#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <string>
#include <unordered_map>

/** The URID map and unmap features a host hands to LV2 plug-ins: a URI
    gets the same number for the life of the mapper. Not thread-safe; the
    tests map on one thread only. */
class UridMapper
{
public:
    UridMapper();
    UridMapper (const UridMapper&) = delete;
    UridMapper& operator= (const UridMapper&) = delete;

    LV2_URID map (const std::string& uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map* mapFeatureData() { return &mapData; }
    LV2_URID_Unmap* unmapFeatureData() { return &unmapData; }

private:
    // URIDs start at 1: 0 means "no URI" to plug-ins. A deque, because
    // plug-ins may keep the pointers that unmap hands out.
    std::deque<std::string> urisByUrid { std::string() };
    std::unordered_map<std::string, LV2_URID> uridsByUri;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};
