# Settings every JUCE-based target of the project shares.
set(WEXLA_JUCE_DEFINITIONS
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    # JUCE's FFT stays on its own code, not FFTW: through JUCE's wrapper FFTW's execute allocated
    # (about six allocations per block). The room calls FFTW itself, with plans that do not
    # (effects/RealFft.h, checked by the allocation tests).
    JUCE_MODAL_LOOPS_PERMITTED=1)

set(WEXLA_VERSION_STRING "${PROJECT_VERSION}")
