# The framework's headers, and the test framework's, parsed once per target instead of once per file:
# in the test and tool programs they were about half of what each file cost to compile.
function(wexla_precompile_framework_headers)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            continue()
        endif()
        set(headers <juce_audio_processors/juce_audio_processors.h> <juce_audio_formats/juce_audio_formats.h>)
        get_target_property(links ${target} LINK_LIBRARIES)
        if("GTest::gtest" IN_LIST links)
            list(APPEND headers <gtest/gtest.h>)
        endif()
        target_precompile_headers(${target} PRIVATE ${headers})
        if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
            # No build time inside the header's binary form, so ccache can reuse the files built with it.
            target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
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
