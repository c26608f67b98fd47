# The engine, effects and content code, compiled once: the plug-in, the tests, the benchmarks, the
# fuzz targets and the tools all link these objects. No editor and no host glue. They compile against
# the framework's headers alone; whatever links them brings the framework's code (the plug-in its
# own, everything else wexla_juce), so no program holds two copies of it.
file(GLOB WEXLA_ENGINE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/content/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/effects/*.cpp")
list(SORT WEXLA_ENGINE_SOURCES)

include(${CMAKE_CURRENT_LIST_DIR}/Fftw.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ClickFormat.cmake)

set(wexla_engine_objects ${WEXLA_ENGINE_SOURCES})
list(REMOVE_ITEM wexla_engine_objects
    "${CMAKE_CURRENT_SOURCE_DIR}/content/ClickArchive.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/engine/ClickStreamDecoder.cpp")

# Objects rather than an archive: they go into the plug-in's shared code, where its framework code
# resolves what they use whatever the order of the link.
add_library(wexla_engine OBJECT ${wexla_engine_objects})
target_include_directories(wexla_engine PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}")
target_include_directories(wexla_engine PRIVATE "${JUCE_MODULES_DIR}")
target_compile_definitions(wexla_engine PRIVATE
    ${WEXLA_JUCE_DEFINITIONS}
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    $<IF:$<CONFIG:Debug>,DEBUG=1 _DEBUG=1,NDEBUG=1 _NDEBUG=1>
    $<$<PLATFORM_ID:Linux>:LINUX=1>
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_formats=1)
target_link_libraries(wexla_engine
    PUBLIC
        wexla_clicks
        WexlaResources
        wexla_fftw
    PRIVATE
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
set_target_properties(wexla_engine PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    CXX_VISIBILITY_PRESET hidden)

# The compressor's block loops take square roots of values that are never negative; with errno out
# of the way the compiler turns them into vector instructions (the results are the same).
set_source_files_properties("${CMAKE_CURRENT_SOURCE_DIR}/effects/BandCompressor.cpp"
    TARGET_DIRECTORY wexla_engine PROPERTIES COMPILE_OPTIONS -fno-math-errno)
