# One static library with the JUCE modules that the tools, tests and benchmarks use, compiled once.
# It includes plug-in hosting (VST3 and LV2) for the host tool; the lower modules, which hosting does
# not change, are the library the plug-in links too (cmake/FrameworkBase.cmake).
add_library(wexla_juce STATIC)
target_link_libraries(wexla_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        wexla_framework_base
        juce::juce_recommended_config_flags)
target_compile_definitions(wexla_juce
    PUBLIC
        ${WEXLA_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_STANDALONE_APPLICATION=1
    INTERFACE
        $<TARGET_PROPERTY:wexla_juce,COMPILE_DEFINITIONS>)
target_include_directories(wexla_juce INTERFACE $<TARGET_PROPERTY:wexla_juce,INCLUDE_DIRECTORIES>)
wexla_framework_library(wexla_juce)
