# Sanitizer builds, one at a time: ThreadSanitizer, or AddressSanitizer with UndefinedBehaviorSanitizer.
# Every report stops the program (no recovery), so a test with a report fails. The sanitizer jobs of
# scripts/test-sanitizers.sh build with clang, which also provides libFuzzer for the fuzz targets.
if(WEXLA_TSAN AND WEXLA_ASAN)
    message(FATAL_ERROR "WEXLA_TSAN and WEXLA_ASAN cannot be combined")
endif()

if(WEXLA_TSAN)
    add_compile_options(-fsanitize=thread -g)
    add_link_options(-fsanitize=thread)
endif()

if(WEXLA_ASAN)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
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

# The LV2 libraries bundled with the framework (serd, sord, lilv, sratom) call their callbacks through
# pointers whose parameter types differ from the callee's (void* against its own struct pointer):
# sound on every ABI we build for, but clang's function-type check stops on it, and a report that
# stops the program cannot be suppressed at run time. That one check is left out of that one
# framework source (see tests/sanitizers/ubsan.supp).
function(wexla_spare_framework_lv2_libraries)
    set_property(SOURCE "${JUCE_MODULES_DIR}/juce_audio_processors/juce_audio_processors_lv2_libs.cpp"
                 APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
endfunction()

if(WEXLA_TSAN OR WEXLA_ASAN)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL wexla_let_plugins_take_sanitizer_symbols)
endif()

if(WEXLA_ASAN)
    cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL wexla_spare_framework_lv2_libraries)
endif()
