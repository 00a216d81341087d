/*
 * Gathers every parameter's ID string for the layout and the processor to share. The eight Type
 * switches sit in one array, indexed 0 to numTypes-1, so code can loop over them.
 */
#pragma once

/** The parameter IDs: host automation, saved states and presets refer to
    parameters by these strings, so they never change. */
namespace ParameterIDs
{
// The C++ names give the roles, and the strings keep their own spellings, as dust with
// "SdriveKnob".
inline constexpr auto inputTrim = "intrimKnob";
inline constexpr auto outputTrim = "outtrimKnob";
inline constexpr auto dryMix = "drymixKnob";
inline constexpr auto drive = "driveKnob";
inline constexpr auto outputLevel = "outPKnob";
inline constexpr auto loFi = "reduxKnob";
inline constexpr auto dust = "SdriveKnob";
inline constexpr auto lowShelfFrequency = "LFFreqKnob";
inline constexpr auto highBellFrequency = "HFFreqKnob";
inline constexpr auto lowShelfGain = "LFKnob";
inline constexpr auto midBellGain = "MFKnob";
inline constexpr auto highBellGain = "HFKnob";
inline constexpr auto softClipOn = "smButton";
inline constexpr auto loFiOn = "sm2Button";
inline constexpr auto power = "powerButton";
inline constexpr auto autoGain = "AGButton";

// Sizes types below and the layout's name table; both initialisers list eight entries.
inline constexpr int numTypes = 8;
inline constexpr const char* types[numTypes] = { "typeAbutton", "typeBbutton", "typeCbutton", "typeDbutton",
                                                  "typeEbutton", "typeFbutton", "typeGbutton", "typeHbutton" };
} // namespace ParameterIDs
