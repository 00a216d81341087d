#include "processor/PluginProcessor.h"

// The processor's tests are built without the editor's side, which defines
// this: their processors have no editor to open.
juce::AudioProcessorEditor* ZorudadadAudioProcessor::createEditor() { return nullptr; }
