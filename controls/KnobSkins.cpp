/*
 * Binds each knob skin to one embedded strip, its frame count and its step count. The highest
 * frame a skin can reach is its step count, so the output knob, with 56 steps over 59 frames,
 * never shows frames 57 and 58. Only the trim ring folds its steps about the centre.
 */
#include "controls/KnobSkins.h"

#include "controls/EmbeddedImages.h"

using Direction = FilmStripKnobLookAndFeel::Direction;

CustomLookAndFeelA::CustomLookAndFeelA()
    : FilmStripKnobLookAndFeel (EmbeddedImages::driveFaderStrip(), 59, 58, Direction::singleEnded) {}

CustomLookAndFeelC::CustomLookAndFeelC()
    : FilmStripKnobLookAndFeel (EmbeddedImages::outputKnobStrip(), 59, 56, Direction::singleEnded) {}

CustomLookAndFeelD::CustomLookAndFeelD()
    : FilmStripKnobLookAndFeel (EmbeddedImages::amountKnobStrip(), 59, 55, Direction::singleEnded) {}

CustomLookAndFeelE::CustomLookAndFeelE()
    : FilmStripKnobLookAndFeel (EmbeddedImages::equaliserKnobStrip(), 60, 57, Direction::singleEnded) {}

CustomLookAndFeelKn::CustomLookAndFeelKn()
    : FilmStripKnobLookAndFeel (EmbeddedImages::ringFillStrip(), 60, 58, Direction::singleEnded) {}

CustomLookAndFeelREV::CustomLookAndFeelREV()
    : FilmStripKnobLookAndFeel (EmbeddedImages::ringEmptyStrip(), 60, 58, Direction::singleEnded) {}

// 128 steps fold at 64, so frames 0 to 128 of the 130 are used.
CustomLookAndFeelBI::CustomLookAndFeelBI()
    : FilmStripKnobLookAndFeel (EmbeddedImages::ringBipolarStrip(), 130, 128, Direction::bipolar) {}
