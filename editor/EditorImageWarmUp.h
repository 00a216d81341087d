#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Decodes every image the editor shows into the framework's image cache, on
    several threads at once, and holds them until it is destroyed. Decoding
    them one after another is most of the time an editor takes to open; the
    editor's own members then take the images from the cache as before. */
class EditorImageWarmUp
{
public:
    EditorImageWarmUp();

private:
    std::vector<juce::Image> images;
};
