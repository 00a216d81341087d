#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What leaves the processor while the power is off or the host bypasses it:
    the input delayed by the processor's reported latency, and nothing else, so
    that switching never moves the audio in time against other tracks.

    It takes in every block, processed or not, so that it always holds the most
    recent input. Sized by prepare(); the block calls never allocate and take
    blocks of any length.
*/
class BypassDelay
{
public:
    void prepare (int numChannels, int delaySamples);

    /** Takes in the block's samples and leaves the block as it is. */
    void remember (const juce::AudioBuffer<float>& input) noexcept;

    /** Replaces the block by the input delayed (channels beyond the prepared
        ones are left as they are). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    /** Pushes one channel's samples through its ring; writes what comes out
        when output is not null (it may be the input). */
    void runChannel (int channel, const float* input, float* output, int numSamples) noexcept;
    void advance (int numSamples) noexcept;

    juce::AudioBuffer<float> line;
    int delay = 0;
    int writePosition = 0;
};
