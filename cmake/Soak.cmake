# wexla_soak: eight instances of the built VST3 played, automated, saved and reloaded while one
# editor opens and closes, checked for memory growth, non-finite output, late blocks and allocations
# or locks on the audio thread. Built with the tests; ctest runs a one-minute version.
file(GLOB WEXLA_SOAK_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/soak/*.cpp")
if(WEXLA_SOAK_SOURCES AND TARGET wexla_host_lib)
    add_executable(wexla_soak ${WEXLA_SOAK_SOURCES} ${WEXLA_TEST_SUPPORT})
    target_include_directories(wexla_soak PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    wexla_declare_program(wexla_soak)
    target_link_libraries(wexla_soak PRIVATE wexla_host_lib ${CMAKE_DL_LIBS})
    set_target_properties(wexla_soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
    add_dependencies(wexla_soak Wexla_VST3)

    set(WEXLA_SOAK_SECONDS 60 CACHE STRING "Length of the soak that ctest runs")
    file(MAKE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/soak-home")
    # ctest runs the short soak in the sanitizer builds; the plain build's run, which also judges time
    # and memory, joins once it has passed on the CI machine (-DWEXLA_SOAK_TEST=ON).
    if(WEXLA_ASAN OR WEXLA_TSAN)
        set(soak_test_default ON)
    else()
        set(soak_test_default OFF)
    endif()
    option(WEXLA_SOAK_TEST "Run the short soak in ctest" ${soak_test_default})
    if(WEXLA_SOAK_TEST)
        add_test(NAME soak COMMAND wexla_soak
            --plugin "${CMAKE_BINARY_DIR}/Wexla_artefacts/$<CONFIG>/VST3/Wexla.vst3"
            --seconds ${WEXLA_SOAK_SECONDS}
            --report "${CMAKE_CURRENT_BINARY_DIR}/soak-report"
            --wait-suppressions "${CMAKE_CURRENT_SOURCE_DIR}/tests/soak/wait-suppressions.txt")
        set_tests_properties(soak PROPERTIES LABELS soak TIMEOUT 900 RUN_SERIAL TRUE
            ENVIRONMENT "HOME=${CMAKE_CURRENT_BINARY_DIR}/soak-home")
    endif()
endif()
