# The plug-in: one shared-code static library (JUCE compiled once, reused by the
# tests and benchmarks) and one thin target per format.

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

file(GLOB SCORVANE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/neural/*.cpp"
    "${CMAKE_SOURCE_DIR}/processor/*.cpp"
    "${CMAKE_SOURCE_DIR}/presets/*.cpp"
    "${CMAKE_SOURCE_DIR}/controls/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp")
target_sources(Scorvane PRIVATE ${SCORVANE_SOURCES})

target_include_directories(Scorvane PUBLIC "${CMAKE_SOURCE_DIR}")

# The eight Types' trained networks, compiled into the plug-in.
set(SCORVANE_MODEL_DOCUMENTS
    ${CMAKE_SOURCE_DIR}/resources/models/type_a.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_b.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_c.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_d.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_e.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_f.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_g.json
    ${CMAKE_SOURCE_DIR}/resources/models/type_h.json)
juce_add_binary_data(ScorvaneModelDocuments
    HEADER_NAME ModelDocuments.h
    NAMESPACE ModelDocuments
    SOURCES ${SCORVANE_MODEL_DOCUMENTS})
# The framework's step that encodes them depends only on its list of file
# names, so a retrained document would not reach an incremental build: make it
# depend on the documents themselves.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_ScorvaneModelDocuments/JuceLibraryCode/BinaryData1.cpp
    DEPENDS ${SCORVANE_MODEL_DOCUMENTS}
    APPEND)
set_target_properties(ScorvaneModelDocuments PROPERTIES POSITION_INDEPENDENT_CODE ON)

# The editor's images and its display font, compiled into the plug-in and read
# from memory. Every PNG in resources/images/ is embedded.
file(GLOB SCORVANE_UI_IMAGES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/images/*.png")
juce_add_binary_data(ScorvaneUiResources
    HEADER_NAME UiResources.h
    NAMESPACE UiResources
    SOURCES
        ${CMAKE_SOURCE_DIR}/resources/fonts/Sora-SemiBold.otf
        ${SCORVANE_UI_IMAGES})
set_target_properties(ScorvaneUiResources PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The binary-data step only watches its list of file names, so a redrawn image
# would keep its old bytes in the build: re-configure (which rewrites that
# list) whenever an embedded file changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/resources/fonts/Sora-SemiBold.otf ${SCORVANE_UI_IMAGES})

target_compile_definitions(Scorvane
    PUBLIC
        # Without this the shared code falls back to the plug-in name as the URI.
        JucePlugin_LV2URI="${SCORVANE_LV2_URI}"
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # Debian's JUCE ships without the bundled FLAC/Ogg sources; the plug-in
        # reads no compressed audio, so leave those codecs out entirely.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0)

target_link_libraries(Scorvane
    PRIVATE
        ScorvaneModelDocuments
        ScorvaneUiResources
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        nlohmann_json::nlohmann_json
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

set_target_properties(Scorvane PROPERTIES POSITION_INDEPENDENT_CODE ON)

# Everything a test or benchmark needs to compile against the shared code:
# its include paths and the same JUCE configuration macros.
add_library(scorvane_core INTERFACE)
target_link_libraries(scorvane_core INTERFACE Scorvane)
target_include_directories(scorvane_core INTERFACE
    $<TARGET_PROPERTY:Scorvane,INCLUDE_DIRECTORIES>)
target_compile_definitions(scorvane_core INTERFACE
    $<TARGET_PROPERTY:Scorvane,COMPILE_DEFINITIONS>)
