# Wexla in Debian's Ardour 7, driven headless: one test program, run once per plug-in format, each
# run in a scratch folder of its own under the build folder.
file(GLOB WEXLA_ARDOUR_TEST_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/ardour/*.cpp")
if(WEXLA_ARDOUR_TEST_SOURCES)
    # With the keys' strokes, for where they must start.
    add_executable(wexla_ardour_tests ${WEXLA_ARDOUR_TEST_SOURCES}
                                      "${CMAKE_CURRENT_SOURCE_DIR}/engine/KeyChart.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/engine/KeyStrokes.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/engine/Presets.cpp"
                                      "${CMAKE_CURRENT_SOURCE_DIR}/engine/Rhythms.cpp")
    target_include_directories(wexla_ardour_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_link_libraries(wexla_ardour_tests PRIVATE wexla_juce GTest::gtest GTest::gtest_main)
    target_compile_definitions(wexla_ardour_tests PRIVATE
        WEXLA_BUNDLE_DIR="${CMAKE_BINARY_DIR}/Wexla_artefacts/$<CONFIG>"
        WEXLA_ARDOUR_SCRIPTS="${CMAKE_CURRENT_SOURCE_DIR}/tests/ardour/lua"
        WEXLA_ARDOUR_SCRATCH="${CMAKE_CURRENT_BINARY_DIR}/ardour-scratch"
        WEXLA_HOST_TOOL="$<TARGET_FILE:wexla-host>")
    add_dependencies(wexla_ardour_tests Wexla_VST3 Wexla_LV2 wexla-host)
    # Its ctest tests are the formats' sessions below, not one per case.
    wexla_declare_program(wexla_ardour_tests TEST)

    # Each format's round (scan, new session, two exports, reload) runs once for all its checks.
    foreach(format VST3 LV2)
        add_test(NAME ardour_${format} COMMAND wexla_ardour_tests --gtest_filter=Formats/WexlaInArdour.*/${format})
        set_tests_properties(ardour_${format} PROPERTIES LABELS ardour TIMEOUT 900)
        add_test(NAME ardour_keys_${format} COMMAND wexla_ardour_tests --gtest_filter=Formats/WexlaKeysInArdour.*/${format})
        set_tests_properties(ardour_keys_${format} PROPERTIES LABELS ardour TIMEOUT 600)
    endforeach()
    add_test(NAME ardour_lv2_metadata COMMAND wexla_ardour_tests --gtest_filter=Lv2Metadata.*)
    set_tests_properties(ardour_lv2_metadata PROPERTIES LABELS ardour)
endif()
