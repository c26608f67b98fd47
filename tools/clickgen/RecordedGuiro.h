#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The yardstick: the recorded guiro of Debian's General MIDI sound font, played by FluidSynth. It
// is rendered into memory to be measured, and never kept, copied or shipped.
namespace clickgen
{
    constexpr int shortGuiroNote = 73;
    constexpr int longGuiroNote = 74;
    constexpr int yardstickVelocity = 80;
    constexpr double yardstickRate = 44100.0;
    constexpr const char* generalMidiSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

    // A one-track MIDI file: the note on the drum channel (10), held for 2 s, then 0.5 s of silence.
    std::vector<uint8_t> makeDrumNoteMidi (int note, int velocity);

    // The note rendered dry (no reverb or chorus) at 44100 Hz by the fluidsynth program, averaged to
    // mono. Throws std::runtime_error saying what is missing when fluidsynth or the sound font is
    // not installed, or when the render fails or comes out silent.
    std::vector<float> renderRecordedGuiro (int note, int velocity = yardstickVelocity,
                                            const std::string& soundFont = generalMidiSoundFont);
}
