# The click format's reader and decoder: the archive and the decoding of one click, plain C++ with no
# framework. Part of the engine, and linked on its own by clickgen, which writes what they read.
if(NOT TARGET wexla_clicks)
    get_filename_component(wexla_clicks_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
    add_library(wexla_clicks STATIC
        "${wexla_clicks_root}/content/ClickArchive.cpp"
        "${wexla_clicks_root}/engine/ClickStreamDecoder.cpp")
    target_include_directories(wexla_clicks PUBLIC "${wexla_clicks_root}")
    set_target_properties(wexla_clicks PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        CXX_VISIBILITY_PRESET hidden)
endif()
