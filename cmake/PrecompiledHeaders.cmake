# The framework's headers, and the test framework's, parsed once per build instead of once per file:
# in the test and tool programs they were about half of what each file cost to compile.
# Two such headers serve them all, one with GoogleTest and one without, each built by a target of its
# own whose macros are a subset of every user's (clang refuses a precompiled header with a macro its
# user lacks, and none of our own macros appears in those headers). The plug-in's tests, compiled
# with the plug-in's own settings, and the programs with the framework's warnings, whose -Wpedantic
# takes a macro away under gcc, build their own.
function(wexla_precompile_framework_headers)
    set(framework_headers <juce_audio_processors/juce_audio_processors.h> <juce_audio_formats/juce_audio_formats.h>)
    set(anchor "${CMAKE_SOURCE_DIR}/tests/support/PrecompiledHeaderAnchor.cpp")

    add_library(wexla_tool_headers OBJECT "${anchor}")
    target_link_libraries(wexla_tool_headers PRIVATE wexla_juce)
    target_precompile_headers(wexla_tool_headers PRIVATE ${framework_headers})

    add_library(wexla_test_headers OBJECT "${anchor}")
    target_link_libraries(wexla_test_headers PRIVATE wexla_juce GTest::gtest)
    target_precompile_headers(wexla_test_headers PRIVATE ${framework_headers} <gtest/gtest.h>)

    foreach(target IN LISTS ARGN ITEMS wexla_tool_headers wexla_test_headers)
        if(NOT TARGET ${target})
            continue()
        endif()
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            # No build time inside the header's binary form, so ccache can reuse the files built with it.
            target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
        endif()
        if(target STREQUAL "wexla_tool_headers" OR target STREQUAL "wexla_test_headers")
            continue()
        endif()

        get_target_property(links ${target} LINK_LIBRARIES)
        if("GTest::gtest" IN_LIST links)
            set(shared wexla_test_headers)
            set(headers ${framework_headers} <gtest/gtest.h>)
        else()
            set(shared wexla_tool_headers)
            set(headers ${framework_headers})
        endif()
        if("WexlaPluginCode" IN_LIST links OR "juce::juce_recommended_warning_flags" IN_LIST links)
            target_precompile_headers(${target} PRIVATE ${headers})
        else()
            target_precompile_headers(${target} REUSE_FROM ${shared})
        endif()

        # Left out: the lock interposers, which must not see the system's pthread declarations (see
        # the file), and a source compiled with options of its own (the fuzzer's coverage), which
        # the header compiled without them would not match.
        get_target_property(sources ${target} SOURCES)
        foreach(source IN LISTS sources)
            get_source_file_property(options "${source}" TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
            if(source MATCHES "LockInterposers\\.cpp$" OR options)
                set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endforeach()
    endforeach()
endfunction()
