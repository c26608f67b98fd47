# The Windows build's checks under Wine (scripts/test-windows.sh), given the folder it was built in by
# scripts/build-windows.sh: a Linux program that runs both builds' host tools and compares.
set(WEXLA_WINDOWS_BUILD_DIR "" CACHE PATH "The Windows cross-build's folder, whose plug-in and host the Windows tests run under Wine")
if(WEXLA_WINDOWS_BUILD_DIR AND TARGET wexla-host)
    find_package(GTest REQUIRED)
    add_executable(wexla_windows_tests "${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/WindowsBuildTest.cpp")
    target_link_libraries(wexla_windows_tests PRIVATE wexla_juce GTest::gtest GTest::gtest_main)
    target_compile_definitions(wexla_windows_tests PRIVATE
        WEXLA_WINDOWS_BUILD_DIR="${WEXLA_WINDOWS_BUILD_DIR}"
        WEXLA_HOST_TOOL="$<TARGET_FILE:wexla-host>"
        WEXLA_VST3_BUNDLE="${CMAKE_BINARY_DIR}/Wexla_artefacts/$<CONFIG>/VST3/Wexla.vst3")
    add_dependencies(wexla_windows_tests Wexla_VST3 wexla-host)
    wexla_add_test_program(wexla_windows_tests LABEL windows TIMEOUT 900
        ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/tools/host/test-home")
endif()
