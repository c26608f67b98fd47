# Debian's framework is built to use the system's zlib, libpng and libjpeg rather than copies of its
# own. On Windows these are static archives (zlib from Debian's MinGW package, the other two from
# scripts/windows-deps.sh), named as archives so that no import library of a DLL is picked instead.
add_library(wexla_windows_libraries INTERFACE)
foreach(library png16 jpeg z)
    find_library(WEXLA_WINDOWS_LIBRARY_${library} NAMES lib${library}.a REQUIRED)
    target_link_libraries(wexla_windows_libraries INTERFACE "${WEXLA_WINDOWS_LIBRARY_${library}}")
endforeach()
find_path(WEXLA_WINDOWS_PNG_INCLUDE_DIR png.h REQUIRED)
target_include_directories(wexla_windows_libraries INTERFACE "${WEXLA_WINDOWS_PNG_INCLUDE_DIR}")
