# The plug-in's own code in three layers, each a library of its own, and the
# builds of JUCE that programs link them with.
#
#   scorvane_neural     neural/: the networks and the model documents (juce_core only)
#   scorvane_processor  processor/ and the processor's side of presets/
#   scorvane_ui         controls/, editor/ and the preset bar of presets/
#
# A layer sees the headers of its own folders and of the layers below it, and
# no others: the sound never includes the screen. The layers are object
# libraries, compiled once and linked both into the plug-in's shared code and
# into the test programs.
#
# JUCE compiles a module's sources into every target that links the module,
# so a program gets JUCE from exactly one place: the plug-in's shared code, or
# one of the JUCE libraries below (scorvane_juce_core for a program of the
# networks alone, scorvane_juce_audio for everything else). The layers compile
# against the headers and settings of their JUCE library without linking it.
# JUCE 7's juce_audio_processors depends on juce_gui_extra, so every program
# with the processor in it links JUCE's GUI modules too, though none of the
# screen's code; the networks need juce_core alone.

# The JUCE configuration that every build of JUCE and all of our code share.
add_library(scorvane_juce_settings INTERFACE)
target_compile_definitions(scorvane_juce_settings INTERFACE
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
target_link_libraries(scorvane_juce_settings INTERFACE juce::juce_recommended_config_flags)

# Everything linked into the plug-in is built as the plug-in's shared code is.
function(scorvane_build_as_plugin_code target)
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# scorvane_add_juce_library(<name> <JUCE module target>...): the modules (and
# the modules they depend on) compiled into one static library. Whoever links
# it, or builds against it, compiles with its include paths and definitions.
function(scorvane_add_juce_library name)
    add_library(${name} STATIC)
    target_link_libraries(${name} PRIVATE ${ARGN} PUBLIC scorvane_juce_settings)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    scorvane_build_as_plugin_code(${name})
endfunction()

scorvane_add_juce_library(scorvane_juce_core juce::juce_core)
scorvane_add_juce_library(scorvane_juce_audio juce::juce_audio_processors juce::juce_dsp)
# Debian's JUCE decodes images with the system's libpng and libjpeg, which its
# own targets (the plug-in's) link by themselves.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(scorvane_juce_audio PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# scorvane_include_root(<name> <out_var> <path>...): a folder in the build tree
# holding links to the given files and folders of the source tree, and nothing
# else. A target whose only project folder on its include path is this one can
# include no other header of the project.
function(scorvane_include_root name out_var)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${name}")
    # Removes the links themselves; what they point to stays untouched.
    file(REMOVE_RECURSE "${root}")
    foreach(path IN LISTS ARGN)
        if(NOT EXISTS "${CMAKE_SOURCE_DIR}/${path}")
            message(FATAL_ERROR "scorvane_include_root(${name}): no ${path} in the source tree")
        endif()
        get_filename_component(parent "${root}/${path}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${root}/${path}" SYMBOLIC)
    endforeach()
    set(${out_var} "${root}" PARENT_SCOPE)
endfunction()

# scorvane_add_layer(<name> JUCE <JUCE library> INCLUDE_ROOT <folder> SOURCES <file>...)
function(scorvane_add_layer name)
    cmake_parse_arguments(LAYER "" "JUCE;INCLUDE_ROOT" "SOURCES" ${ARGN})
    add_library(${name} OBJECT ${LAYER_SOURCES})
    target_include_directories(${name} PUBLIC "${LAYER_INCLUDE_ROOT}")
    # JUCE's headers and settings, not its sources: the program links JUCE.
    target_include_directories(${name} PUBLIC $<TARGET_PROPERTY:${LAYER_JUCE},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PUBLIC $<TARGET_PROPERTY:${LAYER_JUCE},INTERFACE_COMPILE_DEFINITIONS>)
    target_link_libraries(${name} PUBLIC scorvane_juce_settings juce::juce_recommended_warning_flags)
    scorvane_build_as_plugin_code(${name})
endfunction()

# --- neural/ -----------------------------------------------------------------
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

file(GLOB SCORVANE_NEURAL_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/neural/*.cpp")
scorvane_include_root(neural SCORVANE_NEURAL_ROOT neural)
scorvane_add_layer(scorvane_neural
    JUCE scorvane_juce_core
    INCLUDE_ROOT "${SCORVANE_NEURAL_ROOT}"
    SOURCES ${SCORVANE_NEURAL_SOURCES})
target_link_libraries(scorvane_neural PUBLIC nlohmann_json::nlohmann_json PRIVATE ScorvaneModelDocuments)

# --- processor/ --------------------------------------------------------------
# The processor owns the preset manager, which saves and names presets; the
# preset box, the preset bar and the menu skin belong to the screen.
file(GLOB SCORVANE_PROCESSOR_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/processor/*.cpp")
set(SCORVANE_PROCESSOR_PRESET_SOURCES
    ${CMAKE_SOURCE_DIR}/presets/ProcessorPresetManager.cpp
    ${CMAKE_SOURCE_DIR}/presets/PresetFileDialog.cpp
    ${CMAKE_SOURCE_DIR}/presets/PresetFileIo.cpp
    ${CMAKE_SOURCE_DIR}/presets/PresetProblemReport.cpp)
scorvane_include_root(processor SCORVANE_PROCESSOR_ROOT
    processor
    presets/ProcessorPresetManager.h
    presets/PresetFileDialog.h
    presets/PresetFileIo.h
    presets/PresetProblemReport.h)
scorvane_add_layer(scorvane_processor
    JUCE scorvane_juce_audio
    INCLUDE_ROOT "${SCORVANE_PROCESSOR_ROOT}"
    SOURCES ${SCORVANE_PROCESSOR_SOURCES} ${SCORVANE_PROCESSOR_PRESET_SOURCES})
target_link_libraries(scorvane_processor PUBLIC scorvane_neural)

# --- controls/, editor/ and the preset bar -----------------------------------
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

file(GLOB SCORVANE_UI_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/controls/*.cpp"
    "${CMAKE_SOURCE_DIR}/editor/*.cpp"
    "${CMAKE_SOURCE_DIR}/presets/*.cpp")
list(REMOVE_ITEM SCORVANE_UI_SOURCES ${SCORVANE_PROCESSOR_PRESET_SOURCES})
# On Linux the preset names' characters that the display font lacks are drawn
# from installed fonts, found with fontconfig and read with FreeType.
set(SCORVANE_FONT_FALLBACK_SOURCES
    ${CMAKE_SOURCE_DIR}/presets/FallbackTypeface.cpp
    ${CMAKE_SOURCE_DIR}/presets/FreeTypeFace.cpp
    ${CMAKE_SOURCE_DIR}/presets/InstalledFonts.cpp)
if(APPLE OR WIN32)
    list(REMOVE_ITEM SCORVANE_UI_SOURCES ${SCORVANE_FONT_FALLBACK_SOURCES})
endif()
# The top layer: it may include every folder of the project.
scorvane_add_layer(scorvane_ui
    JUCE scorvane_juce_audio
    INCLUDE_ROOT "${CMAKE_SOURCE_DIR}"
    SOURCES ${SCORVANE_UI_SOURCES})
target_link_libraries(scorvane_ui PUBLIC scorvane_processor PRIVATE ScorvaneUiResources)
if(NOT (APPLE OR WIN32))
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(SCORVANE_FONT_LIBRARIES REQUIRED IMPORTED_TARGET fontconfig freetype2)
    target_link_libraries(scorvane_ui PUBLIC PkgConfig::SCORVANE_FONT_LIBRARIES)
endif()

# Everything a test, benchmark or tool needs that builds the whole plug-in
# without a plug-in format: the three layers and JUCE. (Object libraries
# reached through another library bring no objects of their own, hence the
# objects listed here.)
add_library(scorvane_core INTERFACE)
target_sources(scorvane_core INTERFACE
    $<TARGET_OBJECTS:scorvane_ui> $<TARGET_OBJECTS:scorvane_processor> $<TARGET_OBJECTS:scorvane_neural>)
target_link_libraries(scorvane_core INTERFACE scorvane_ui scorvane_juce_audio)
