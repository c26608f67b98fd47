# Everything the plug-in uses at run time is compiled in: pictures, the font, the room response and
# the click archive. Each file becomes BinaryData::<name>_<ext>.
file(GLOB WEXLA_RESOURCE_FILES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.png"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.ttf"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.wav"
    "${CMAKE_CURRENT_SOURCE_DIR}/resources/*.zmub")
list(SORT WEXLA_RESOURCE_FILES)

juce_add_binary_data(WexlaResources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${WEXLA_RESOURCE_FILES})
set_target_properties(WexlaResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# The framework regenerates the sources when the list of files changes, not when a file does: a
# picture redrawn in place must also bring its new bytes into the plug-in.
add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_WexlaResources/JuceLibraryCode/BinaryData1.cpp"
                   APPEND DEPENDS ${WEXLA_RESOURCE_FILES})
