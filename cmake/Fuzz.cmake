# Fuzz targets for every input the outside world controls (tests/fuzz/Fuzz*.cpp). With WEXLA_FUZZ
# (clang) they are libFuzzer programs, and ctest runs each for WEXLA_FUZZ_SECONDS from its seed
# corpus; our own sources get coverage instrumentation so the fuzzer can tell new paths, except the
# signal-processing loops named in tests/fuzz/coverage-ignore.txt. In every
# build they are also built with a replay main, and ctest runs each over its seeds and the inputs
# that once found a fault (tests/fuzz/regressions).
set(WEXLA_FUZZ_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")

if(WEXLA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "WEXLA_FUZZ needs clang, whose libFuzzer drives the fuzz targets")
    endif()
    # The compiler cache does not read the list, so a copy named by its digest is what the compiler
    # gets, given relative to the build folder where it runs: a changed list is a changed command
    # line, and another clone's build folder the same one.
    file(MD5 "${WEXLA_FUZZ_DIR}/coverage-ignore.txt" coverage_ignore_digest)
    set(coverage_ignore "coverage-ignore-${coverage_ignore_digest}.txt")
    configure_file("${WEXLA_FUZZ_DIR}/coverage-ignore.txt" "${CMAKE_BINARY_DIR}/${coverage_ignore}" COPYONLY)
    set_property(SOURCE ${WEXLA_ENGINE_SOURCES} ${WEXLA_PLUGIN_SOURCES}
                 APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link
                 "-fsanitize-coverage-ignorelist=${coverage_ignore}")
    set(WEXLA_FUZZ_SECONDS 60 CACHE STRING "Seconds ctest fuzzes each target")
endif()

# name: the source tests/fuzz/<name>.cpp; code: the libraries it exercises.
function(wexla_add_fuzz_target name code)
    set(corpus "${WEXLA_FUZZ_DIR}/corpus/${name}")
    set(regressions "${WEXLA_FUZZ_DIR}/regressions/${name}")

    add_executable(${name}_replay "${WEXLA_FUZZ_DIR}/${name}.cpp" "${WEXLA_FUZZ_DIR}/ReplayMain.cpp")
    target_link_libraries(${name}_replay PRIVATE ${code})
    target_include_directories(${name}_replay PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
    add_test(NAME ${name}.replay COMMAND ${name}_replay "${corpus}" "${regressions}")
    set_tests_properties(${name}.replay PROPERTIES LABELS fuzz-replay TIMEOUT 600)

    if(WEXLA_FUZZ)
        add_executable(${name} "${WEXLA_FUZZ_DIR}/${name}.cpp")
        target_link_libraries(${name} PRIVATE ${code})
        target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")

        # New inputs go to a scratch folder; the committed seeds and regressions are only read.
        set(scratch "${CMAKE_BINARY_DIR}/fuzz/corpus-${name}")
        file(MAKE_DIRECTORY "${scratch}")
        set(inputs "${scratch}" "${corpus}")
        if(EXISTS "${regressions}")
            list(APPEND inputs "${regressions}")
        endif()
        add_test(NAME ${name}.fuzz
            COMMAND ${name} -max_total_time=${WEXLA_FUZZ_SECONDS} -timeout=25 -rss_limit_mb=2048
                    -print_final_stats=1 -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz/${name}-
                    ${inputs})
        set_tests_properties(${name}.fuzz PROPERTIES LABELS fuzz TIMEOUT 900)
    endif()
endfunction()

if(EXISTS "${WEXLA_FUZZ_DIR}/ReplayMain.cpp")
    wexla_add_fuzz_target(FuzzSavedState WexlaPluginCode)
    wexla_add_fuzz_target(FuzzMidiStream "wexla_engine;wexla_juce")
    wexla_add_fuzz_target(FuzzContent "wexla_engine;wexla_juce")
endif()
