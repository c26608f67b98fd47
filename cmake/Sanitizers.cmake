# Sanitizer builds, one at a time: ThreadSanitizer, or AddressSanitizer with UndefinedBehaviorSanitizer.
# Every report stops the program (no recovery), so a test with a report fails. The sanitizer jobs of
# scripts/test-sanitizers.sh build with clang, which also provides libFuzzer for the fuzz targets.
if(WEXLA_TSAN AND WEXLA_ASAN)
    message(FATAL_ERROR "WEXLA_TSAN and WEXLA_ASAN cannot be combined")
endif()

# Reports name every frame by function, file and line, which line tables give in full (inlined frames
# included); the rest of the debug information, only a debugger reads, would cost a third of the
# sanitizer builds' compile time (the framework's largest module: 139 s of CPU with -g, 100 s without).
if(WEXLA_TSAN)
    add_compile_options(-fsanitize=thread -gline-tables-only)
    add_link_options(-fsanitize=thread)
endif()

if(WEXLA_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only)
    add_link_options(-fsanitize=address,undefined)
endif()

# The plug-in's shared objects leave the sanitizer's own symbols to the program that loads them,
# whose runtime defines them; the framework links them with --no-undefined, which would refuse that.
function(wexla_let_plugins_take_sanitizer_symbols)
    foreach(target Wexla_VST3 Wexla_LV2 WexlaFloor_VST3 WexlaFloor_LV2)
        if(TARGET ${target})
            target_link_options(${target} PRIVATE -Wl,-z,undefs)
        endif()
    endforeach()
endfunction()

# Two framework sources call functions through pointers whose types differ from the callee's only in
# ways every ABI we build for ignores: the bundled LV2 libraries (serd, sord, lilv, sratom) pass
# void* where the callback takes its own struct pointer, and the plug-in hosting calls an LV2 UI's
# entry point, found by dlsym, through a pointer whose result lacks the const. clang's function-type
# check stops on both, and a report that stops the program cannot be suppressed at run time, so that
# one check is left out of those two framework sources (see tests/sanitizers/ubsan.supp).
function(wexla_spare_framework_lv2_libraries)
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp"
                        "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors.cpp"
                 APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
endfunction()

# The framework's LV2 client reads the song position a host sends (time:Position) by looking up each
# key and handing the value behind the atom to a parser that checks the atom for null first: for a
# key the host left out (no tempo, no time signature, which LV2 allows), it computes one past a null
# pointer before that check. The pointer is never read, so the plug-in is sound, but clang's
# pointer-overflow check stops on it; that one check is left out of the LV2 client's source.
function(wexla_spare_framework_lv2_client)
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
                 APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=pointer-overflow)
endfunction()

if(WEXLA_TSAN OR WEXLA_ASAN)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL wexla_let_plugins_take_sanitizer_symbols)
endif()

if(WEXLA_ASAN)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL wexla_spare_framework_lv2_libraries)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL wexla_spare_framework_lv2_client)
endif()
