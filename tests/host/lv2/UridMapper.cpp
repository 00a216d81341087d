/*
 * Numbers each new URI with the next free index and answers repeats from the two maps; the C
 * callbacks reach this object through the handle stored here.
 */
#include "lv2/UridMapper.h"

UridMapper::UridMapper()
{
    mapData.handle = this;
    mapData.map = [] (LV2_URID_Map_Handle handle, const char* uri)
    {
        return static_cast<UridMapper*> (handle)->map (uri);
    };

    unmapData.handle = this;
    unmapData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        return static_cast<UridMapper*> (handle)->unmap (urid);
    };
}

LV2_URID UridMapper::map (const std::string& uri)
{
    // The size before insertion becomes the number, so the first URI gets 1.
    const auto [position, inserted] = uridsByUri.try_emplace (uri, (LV2_URID) urisByUrid.size());

    if (inserted)
        urisByUrid.push_back (uri);

    return position->second;
}

const char* UridMapper::unmap (LV2_URID urid) const
{
    if (urid == 0 || urid >= urisByUrid.size())
        return nullptr;

    return urisByUrid[urid].c_str();
}
