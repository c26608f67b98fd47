# The measures that hold a sound beside a recorded guiro, and that recording played by fluidsynth:
# any test program may link clickgen_measures and include GuiroMeasures.h and RecordedGuiro.h.
# Defined here rather than in tools/clickgen alone so that a build of the host tool without
# clickgen (the ThreadSanitizer build) still has them; included once by whichever comes first.
include_guard(GLOBAL)
set(CLICKGEN_DIR "${CMAKE_CURRENT_LIST_DIR}/../tools/clickgen")
add_library(clickgen_measures STATIC
    "${CLICKGEN_DIR}/DetMath.cpp"
    "${CLICKGEN_DIR}/Fft.cpp"
    "${CLICKGEN_DIR}/GuiroMeasures.cpp"
    "${CLICKGEN_DIR}/RecordedGuiro.cpp"
    "${CLICKGEN_DIR}/WavFile.cpp")
target_include_directories(clickgen_measures PUBLIC "${CLICKGEN_DIR}")
# Measures must come out the same on every machine: no fused multiply-add.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(clickgen_measures PRIVATE -ffp-contract=off)
endif()
