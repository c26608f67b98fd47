# How a GoogleTest program becomes ctest tests.
# By default, one ctest test per case, found by running the program: a failure names its case, and a
# case can be run alone.
# With WEXLA_TEST_SHARDS set to N, each program runs as N tests, each running every Nth of its cases
# in one process (GoogleTest's own sharding; GTEST_FILTER in the environment still leaves cases out).
# The sanitizer builds use it: there a process takes a good part of a second to start, and what each
# case sets up first (the plug-in loaded, the click bank decoded, the framework's singletons) is done
# again in every process; the engine tests took 34.6 s one case per process and 9.1 s in one.
set(WEXLA_TEST_SHARDS "" CACHE STRING "Run each test program as this many tests of a share of its cases each (empty: one test per case)")

# Every program of the build is declared once, by one of the functions below; what the build does for
# all of them (the shared precompiled framework headers, the test files at -O1) is applied at the end,
# when every target exists (wexla_finish_programs).
#
# wexla_declare_program(TARGET [TEST] [NO_FRAMEWORK_HEADERS])
#   TEST: the program's own files are tests (compiled at -O1 in the plain build).
#   NO_FRAMEWORK_HEADERS: the program does not use the framework (no precompiled framework headers).
function(wexla_declare_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "TEST;NO_FRAMEWORK_HEADERS" "" "")
    if(NOT arg_NO_FRAMEWORK_HEADERS)
        set_property(GLOBAL APPEND PROPERTY WEXLA_FRAMEWORK_HEADER_PROGRAMS ${target})
    endif()
    if(arg_TEST)
        set_property(GLOBAL APPEND PROPERTY WEXLA_TEST_PROGRAMS ${target})
    endif()
endfunction()

# wexla_add_test_program(TARGET LABEL label [NO_FRAMEWORK_HEADERS] [TIMEOUT seconds] [DISCOVERY_TIMEOUT seconds]
#                        [ENVIRONMENT VAR=value ...])
# Declares a GoogleTest program (wexla_declare_program ... TEST) and registers its cases with ctest.
function(wexla_add_test_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "NO_FRAMEWORK_HEADERS" "LABEL;TIMEOUT;DISCOVERY_TIMEOUT" "ENVIRONMENT")
    if(arg_NO_FRAMEWORK_HEADERS)
        wexla_declare_program(${target} TEST NO_FRAMEWORK_HEADERS)
    else()
        wexla_declare_program(${target} TEST)
    endif()
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 60)
    endif()

    if(WEXLA_TEST_SHARDS)
        math(EXPR last "${WEXLA_TEST_SHARDS} - 1")
        foreach(index RANGE ${last})
            set(name "${target}.shard${index}")
            add_test(NAME ${name} COMMAND ${target})
            # A shard runs a share of the cases one after another: the time of a case, many times over.
            set_tests_properties(${name} PROPERTIES LABELS ${arg_LABEL} TIMEOUT 3600
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${WEXLA_TEST_SHARDS};GTEST_SHARD_INDEX=${index};${arg_ENVIRONMENT}")
        endforeach()
        return()
    endif()

    set(properties LABELS ${arg_LABEL})
    if(arg_TIMEOUT)
        list(APPEND properties TIMEOUT ${arg_TIMEOUT})
    endif()
    if(arg_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${arg_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT ${arg_DISCOVERY_TIMEOUT} PROPERTIES ${properties})
endfunction()

# Gives every declared program what the build does for all of them. Called once, after every target.
function(wexla_finish_programs)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHeaders.cmake)
    get_property(framework_programs GLOBAL PROPERTY WEXLA_FRAMEWORK_HEADER_PROGRAMS)
    wexla_precompile_framework_headers(${framework_programs})
    # After the headers, which leave out of them a file with options of its own.
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TestOptimisation.cmake)
    get_property(test_programs GLOBAL PROPERTY WEXLA_TEST_PROGRAMS)
    wexla_compile_test_files_at_o1(${test_programs})
endfunction()
