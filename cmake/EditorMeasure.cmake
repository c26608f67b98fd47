# wexla_editor_measure: how long opening the window takes and how much CPU an open, idle window
# uses. Run on demand, never in ctest; the second half needs a display, e.g.
#   xvfb-run -a build/tools/wexla_editor_measure
add_executable(wexla_editor_measure "${CMAKE_CURRENT_LIST_DIR}/../tests/editor-measure/EditorMeasure.cpp")
target_link_libraries(wexla_editor_measure PRIVATE WexlaPluginCode)
set_target_properties(wexla_editor_measure PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
find_package(X11 REQUIRED)
target_link_libraries(wexla_editor_measure PRIVATE X11::X11)

# wexla_instance_measure: time and resident memory of each further processor in a process.
add_executable(wexla_instance_measure "${CMAKE_CURRENT_LIST_DIR}/../tests/editor-measure/InstanceMeasure.cpp")
target_link_libraries(wexla_instance_measure PRIVATE WexlaPluginCode)
set_target_properties(wexla_instance_measure PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")

# wexla_editor_shots: pictures of the editor in every state, and their pixel-by-pixel comparison.
add_executable(wexla_editor_shots "${CMAKE_CURRENT_LIST_DIR}/../tests/editor-measure/EditorShots.cpp")
target_link_libraries(wexla_editor_shots PRIVATE WexlaPluginCode)
set_target_properties(wexla_editor_shots PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tools")
