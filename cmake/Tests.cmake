find_package(GTest REQUIRED)
include(GoogleTest)

# Shared helpers: allocation counting and small fixtures.
file(GLOB WEXLA_TEST_SUPPORT CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp")

# Engine, effects and content, tested alone: the engine's objects, with the framework code from
# wexla_juce.
file(GLOB WEXLA_ENGINE_TESTS CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/content/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/effects/*.cpp")
if(WEXLA_ENGINE_TESTS)
    add_executable(wexla_engine_tests ${WEXLA_ENGINE_TESTS} ${WEXLA_TEST_SUPPORT})
    target_include_directories(wexla_engine_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries(wexla_engine_tests PRIVATE wexla_engine wexla_juce GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(wexla_engine_tests PRIVATE WEXLA_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    wexla_add_test_program(wexla_engine_tests LABEL engine)
endif()

# The processor and the editor, linked exactly as they ship in the plug-in.
file(GLOB WEXLA_PLUGIN_TESTS CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/plugin/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/tests/editor/*.cpp")
if(WEXLA_PLUGIN_TESTS)
    add_executable(wexla_plugin_tests ${WEXLA_PLUGIN_TESTS} ${WEXLA_TEST_SUPPORT})
    target_include_directories(wexla_plugin_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    target_link_libraries(wexla_plugin_tests PRIVATE WexlaPluginCode GTest::gtest GTest::gmock GTest::gtest_main)
    # The editor tests open windows; Xlib quiets the errors a server without window manager reports.
    find_package(X11 REQUIRED)
    target_link_libraries(wexla_plugin_tests PRIVATE X11::X11)
    target_compile_definitions(wexla_plugin_tests PRIVATE WEXLA_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    wexla_add_test_program(wexla_plugin_tests LABEL plugin)
endif()

# The leak check at exit survives a module's thread-local block in the layout the sanitizer runtime
# misreads (tests/sanitizers/DynamicTlsAtExit.cpp).
if(WEXLA_ASAN)
    add_library(wexla_dynamic_tls_module MODULE "${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/DynamicTlsModule.cpp")
    target_link_options(wexla_dynamic_tls_module PRIVATE -Wl,-z,undefs)
    add_executable(wexla_dynamic_tls_at_exit "${CMAKE_CURRENT_SOURCE_DIR}/tests/sanitizers/DynamicTlsAtExit.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/tools/host/SanitizerOptions.cpp")
    target_link_libraries(wexla_dynamic_tls_at_exit PRIVATE ${CMAKE_DL_LIBS})
    add_test(NAME DynamicTlsAtExit COMMAND wexla_dynamic_tls_at_exit $<TARGET_FILE:wexla_dynamic_tls_module>)
    set_tests_properties(DynamicTlsAtExit PROPERTIES LABELS sanitizers)
endif()
