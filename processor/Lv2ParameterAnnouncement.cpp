#include "processor/Lv2ParameterAnnouncement.h"

void announceEveryParameterToLv2Host (juce::AudioProcessor& processor)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_LV2)
        return;

    // The wrapper queues a patch:Set for each parameter it hears about. The
    // parameter tree hears the same value it holds, which changes nothing.
    for (auto* parameter : processor.getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}
