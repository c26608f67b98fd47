# FFTW's single-precision transforms for the room's convolution. Linked statically and kept private to
# whatever links it, so that the plug-in needs no FFTW at run time and no other copy of FFTW in the
# host's process can take the place of its own.
find_path(FFTW3_INCLUDE_DIR fftw3.h REQUIRED)
find_library(FFTW3F_STATIC_LIBRARY NAMES libfftw3f.a REQUIRED)
add_library(wexla_fftw INTERFACE)
target_include_directories(wexla_fftw INTERFACE "${FFTW3_INCLUDE_DIR}")
target_link_libraries(wexla_fftw INTERFACE "${FFTW3F_STATIC_LIBRARY}" m)
target_link_options(wexla_fftw INTERFACE "LINKER:--exclude-libs,libfftw3f.a")
