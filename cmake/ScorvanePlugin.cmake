# The plug-in: one shared-code static library and one thin target per format.

set(SCORVANE_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND SCORVANE_FORMATS AU)
endif()

# Stable for the life of the product: hosts store it in their sessions.
set(SCORVANE_LV2_URI "https://kaldrex.audio/plugins/scorvane")

# The LV2 build step loads the plug-in to write its manifest, which makes an
# instance, and every instance writes its "Default" preset under the user's
# Documents. JUCE's manifest program is built here as JUCE would build it, with
# one more file that gives it a home inside the build tree (JUCE uses an
# existing juce_lv2_helper target instead of making its own).
if(NOT TARGET juce_lv2_helper)
    get_target_property(SCORVANE_JUCE_MODULES juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    add_executable(juce_lv2_helper
        "${SCORVANE_JUCE_MODULES}/juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp"
        "${CMAKE_SOURCE_DIR}/cmake/Lv2ManifestHome.cpp")
    add_executable(juce::juce_lv2_helper ALIAS juce_lv2_helper)
    target_compile_features(juce_lv2_helper PRIVATE cxx_std_17)
    target_compile_definitions(juce_lv2_helper PRIVATE
        SCORVANE_LV2_MANIFEST_HOME="${CMAKE_BINARY_DIR}/lv2-manifest-home")
    set_target_properties(juce_lv2_helper PROPERTIES BUILD_WITH_INSTALL_RPATH ON)
    set(THREADS_PREFER_PTHREAD_FLAG ON)
    find_package(Threads REQUIRED)
    target_link_libraries(juce_lv2_helper PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)
endif()

juce_add_plugin(Scorvane
    COMPANY_NAME "Kaldrex"
    COMPANY_WEBSITE "https://kaldrex.audio"
    PRODUCT_NAME "Scorvane"
    BUNDLE_ID "audio.kaldrex.scorvane"
    PLUGIN_MANUFACTURER_CODE Kldx
    PLUGIN_CODE Scvn
    FORMATS ${SCORVANE_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx Distortion
    AU_MAIN_TYPE kAudioUnitType_Effect
    AU_EXPORT_PREFIX ScorvaneAU
    LV2URI "${SCORVANE_LV2_URI}")

# The plug-in's shared code: JUCE, with the plug-in formats' support, and the
# three layers of our code (cmake/ScorvaneLayers.cmake).
target_link_libraries(Scorvane
    PRIVATE
        scorvane_ui
        scorvane_processor
        scorvane_neural
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        scorvane_juce_settings)
target_compile_definitions(Scorvane PUBLIC
    # Without this the shared code falls back to the plug-in name as the URI.
    JucePlugin_LV2URI="${SCORVANE_LV2_URI}")
set_target_properties(Scorvane PROPERTIES POSITION_INDEPENDENT_CODE ON)
