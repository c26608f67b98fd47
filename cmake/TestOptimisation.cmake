# The test programs' own files (those under tests/) are compiled at -O1 in the plain build: at
# -O3 they took a quarter to a third longer to compile, and what they run fast is the engine, the
# plug-in and the framework, which they link as built for the plug-in, at -O3. -O1 keeps __OPTIMIZE__
# defined, so the files still take the shared precompiled headers built at -O3.
# The option goes onto the source files, as a target's own options come before the -O3 that the
# framework's recommended flags pass on; a file under tests/ is never part of the plug-in.
# Left at -O3: the click bank's brute-force correlation, which the tests that tell clicks apart by ear
# run for seconds (four times as long at -O1).
set(WEXLA_TEST_FILES_KEPT_AT_O3 "${CMAKE_SOURCE_DIR}/tests/host/DecodedClickBank.cpp")

function(wexla_compile_test_files_at_o1)
    # Under AddressSanitizer, whose checks make unoptimised code slower still, the suite ran about as
    # much longer as the build saved.
    if(NOT CMAKE_BUILD_TYPE STREQUAL "Release" OR WEXLA_ASAN)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        foreach(source IN LISTS sources)
            get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
            if(path MATCHES "^${CMAKE_SOURCE_DIR}/tests/" AND path MATCHES "\\.cpp$" AND NOT path IN_LIST WEXLA_TEST_FILES_KEPT_AT_O3)
                set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -O1)
            endif()
        endforeach()
    endforeach()
endfunction()
