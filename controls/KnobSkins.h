#pragma once

#include "controls/FilmStripKnobLookAndFeel.h"

/** The editor's seven knob skins, each a film strip with its frame count and
    the number of steps from the range start to its end. Frames above the step
    count exist in the strips but are never shown. */

/** The drive fader: a cap travelling left to right over 59 frames. */
class CustomLookAndFeelA : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelA();
};

/** The output knob. */
class CustomLookAndFeelC : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelC();
};

/** The Dust, lo-fi and mix knobs. */
class CustomLookAndFeelD : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelD();
};

/** The three equaliser knobs. */
class CustomLookAndFeelE : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelE();
};

/** A ring filling clockwise. */
class CustomLookAndFeelKn : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelKn();
};

/** A ring emptying toward its lower-right end. */
class CustomLookAndFeelREV : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelREV();
};

/** The trims' bipolar ring: empty at the centre of the range. */
class CustomLookAndFeelBI : public FilmStripKnobLookAndFeel
{
public:
    CustomLookAndFeelBI();
};
