# How a GoogleTest program becomes ctest tests.
# By default, one ctest test per case, found by running the program: a failure names its case, and a
# case can be run alone.
# With WEXLA_TEST_SHARDS set to N, each program runs as N tests, each running every Nth of its cases
# in one process (GoogleTest's own sharding; GTEST_FILTER in the environment still leaves cases out).
# The sanitizer builds use it: there a process takes a good part of a second to start, and what each
# case sets up first (the plug-in loaded, the click bank decoded, the framework's singletons) is done
# again in every process; the engine tests took 34.6 s one case per process and 9.1 s in one.
set(WEXLA_TEST_SHARDS "" CACHE STRING "Run each test program as this many tests of a share of its cases each (empty: one test per case)")

# wexla_add_test_program(TARGET LABEL label [TIMEOUT seconds] [DISCOVERY_TIMEOUT seconds] [ENVIRONMENT VAR=value ...])
function(wexla_add_test_program target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL;TIMEOUT;DISCOVERY_TIMEOUT" "ENVIRONMENT")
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
