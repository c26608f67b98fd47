# The framework's lower modules, compiled once for the plug-in and the tools together.
# The plug-in compiles the framework with its own settings (its name, its formats), the tools and
# tests with plug-in hosting (cmake/JuceShared.cmake), so every build compiled it twice. The lower
# modules read neither kind of setting (their sources preprocess to the same bytes in both) and call
# no module above them, so one static library of them serves both. The modules that do read those
# settings (the GUI, the plug-in processor and its hosting, the audio utilities) are compiled by each.
# Measured saving (13 December 2026): compiling this library's eight files once costs 112 s of user and
# 9 s of system CPU in the plain build (each file's own compile command from compile_commands.json,
# run alone under /usr/bin/time without ccache: juce_core 37 s, juce_graphics 21 s, juce_dsp 14 s,
# juce_audio_basics 12 s, the other four 27 s), which every build (plain, ASan, TSan, MinGW) no longer
# spends a second time: about a minute of a two-core machine's wall time per build.
set(WEXLA_FRAMEWORK_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_formats juce_audio_devices juce_audio_processors juce_audio_utils juce_dsp)
if(WIN32)
    # On Windows the message loop hands each message to the GUI extras' ActiveX hosting, a call
    # upwards, so only the modules below the message loop are shared there.
    set(WEXLA_FRAMEWORK_BASE_MODULES juce_core juce_audio_basics juce_audio_formats juce_dsp)
else()
    set(WEXLA_FRAMEWORK_BASE_MODULES
        juce_core juce_events juce_data_structures juce_graphics
        juce_audio_basics juce_audio_formats juce_audio_devices juce_dsp)
endif()
set(WEXLA_FRAMEWORK_UPPER_MODULES ${WEXLA_FRAMEWORK_MODULES})
list(REMOVE_ITEM WEXLA_FRAMEWORK_UPPER_MODULES ${WEXLA_FRAMEWORK_BASE_MODULES})

# The files a module compiles, by the framework's own rule: <module>/<module>*.cpp.
function(wexla_framework_module_sources out)
    set(sources)
    foreach(module IN LISTS ARGN)
        file(GLOB module_sources "${JUCE_MODULES_DIR}/${module}/${module}*.cpp")
        list(APPEND sources ${module_sources})
    endforeach()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# What every static library of framework code here shares: the system's image libraries (on Windows
# the static ones built for it), which a static library does not pass on by itself, and the
# plug-in's code generation (position-independent, hidden symbols).
function(wexla_framework_library target)
    if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
        target_link_libraries(${target} PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    endif()
    if(WIN32)
        target_link_libraries(${target} PUBLIC wexla_windows_libraries)
    endif()
    set_target_properties(${target} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
endfunction()

# A source file's properties belong to the folder that sets them. In this one, whose targets (the
# plug-in, wexla_juce) still take every module's declarations, the lower modules' files are left
# uncompiled; the library's own folder compiles them and leaves out the upper ones.
wexla_framework_module_sources(wexla_framework_base_sources ${WEXLA_FRAMEWORK_BASE_MODULES})
set_source_files_properties(${wexla_framework_base_sources} PROPERTIES HEADER_FILE_ONLY TRUE)
add_subdirectory(cmake/framework-base)
