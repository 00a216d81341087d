#pragma once

/** Frame choice for film strips: which of a strip's frames a value shows.
    Every function maps a value that is not a number, or a range of zero
    length, to frame 0, and clamps a product too large for an int before
    converting it. */
namespace FilmStripFrames
{
/** A watched display value (drive indicator, meter): min(trunc(max(0, value) x N), N - 1, cap),
    the product formed in single precision. */
int displayFrame (float value, int numFrames, int frameIndexCap) noexcept;

/** A single-ended knob: ceil(p x steps), p the value's linear position in [lo, hi]. */
int singleEndedKnobFrame (double value, double lo, double hi, int steps) noexcept;

/** The bipolar knob: c = ceil(p x steps) folded about the centre, so the
    centre shows frame 0, the range start frame steps / 2 and the end frame steps. */
int bipolarKnobFrame (double value, double lo, double hi, int steps) noexcept;
} // namespace FilmStripFrames
