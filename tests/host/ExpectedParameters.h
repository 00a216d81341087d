#pragma once

#include <array>

/** What a host must see of the plug-in's parameters, written out by hand
    (not taken from the plug-in's own code) so that a change in the published
    interface shows up here. Host index order; values unnormalised. */
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
};

inline constexpr std::array<ExpectedParameter, 24> expectedParameters { {
    { "intrimKnob", "Input Adj", -12.0f, 12.0f, 0.0f },
    { "outtrimKnob", "Output Adj", -12.0f, 12.0f, 0.0f },
    { "drymixKnob", "Dry Mix", 0.0f, 100.0f, 100.0f },
    { "driveKnob", "Drive", 0.05f, 1.5f, 0.05f },
    { "outPKnob", "Output", 0.0f, 1.5f, 1.0f },
    // Declared below its range; hosts see the clamped value.
    { "reduxKnob", "Lo-Fi", 0.01f, 1.0f, 0.01f },
    { "SdriveKnob", "Dust", 0.2f, 20.0f, 0.2f },
    { "LFFreqKnob", "Low Shelf Freq", 160.0f, 320.0f, 160.0f },
    { "HFFreqKnob", "High Shelf Freq", 5000.0f, 16000.0f, 16000.0f },
    { "LFKnob", "Low Shelf Filter", -15.0f, 15.0f, 0.0f },
    { "MFKnob", "Mid Filter", -15.0f, 15.0f, 0.0f },
    { "HFKnob", "High Shelf Filter", -15.0f, 15.0f, 0.0f },
    { "smButton", "Drive On/Off", 0.0f, 1.0f, 0.0f },
    { "sm2Button", "Lofi On/Off", 0.0f, 1.0f, 0.0f },
    { "powerButton", "Power Switch", 0.0f, 1.0f, 1.0f },
    { "AGButton", "AUTOGAIN", 0.0f, 1.0f, 1.0f },
    { "typeAbutton", "Type A", 0.0f, 1.0f, 1.0f },
    { "typeBbutton", "Type B", 0.0f, 1.0f, 0.0f },
    { "typeCbutton", "Type C", 0.0f, 1.0f, 0.0f },
    { "typeDbutton", "Type D", 0.0f, 1.0f, 0.0f },
    { "typeEbutton", "Type E", 0.0f, 1.0f, 0.0f },
    { "typeFbutton", "Type F", 0.0f, 1.0f, 0.0f },
    { "typeGbutton", "Type G", 0.0f, 1.0f, 0.0f },
    { "typeHbutton", "Type H", 0.0f, 1.0f, 0.0f },
} };
