/*
 * Renders a General MIDI drum note through the fluidsynth command-line program and returns it as
 * mono samples. makeDrumNoteMidi builds a one-note Standard MIDI File in memory.
 * renderRecordedGuiro checks that fluidsynth and a SoundFont 2 file are present, then writes the
 * MIDI to one temporary file. fluidsynth renders raw floats into a second temporary file, which is
 * read back with its channels averaged. Both temporary files are deleted by their destructors on
 * every exit after they are made, including each throw.
 */
#include "RecordedGuiro.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "WavFile.h"

namespace clickgen
{
    namespace
    {
        // Writes the low numBytes bytes of value, most significant first, as MIDI file headers
        // require.
        void putBigEndian (std::vector<uint8_t>& out, uint32_t value, int numBytes)
        {
            for (int i = numBytes - 1; i >= 0; --i)
                out.push_back ((uint8_t) (value >> (8 * i)));
        }

        // A temporary file removed when it goes out of scope.
        struct TemporaryFile
        {
            explicit TemporaryFile (const char* suffix)
            {
                // An unset or empty TMPDIR falls back to /tmp.
                const char* folder = std::getenv ("TMPDIR");
                path = std::string (folder != nullptr && *folder != 0 ? folder : "/tmp") + "/clickgen-guiro-XXXXXX" + suffix;
                std::vector<char> name (path.begin(), path.end());
                name.push_back (0);
                // mkstemps replaces the six X's in place, leaving the suffix's strlen characters
                // after them. It also creates the file, so the name is reserved before fluidsynth
                // writes to it.
                const int fd = mkstemps (name.data(), (int) std::strlen (suffix));
                if (fd < 0)
                    throw std::runtime_error ("cannot make a temporary file in " + path);
                // Only the name is needed, since the file is reopened by path later.
                close (fd);
                // path now holds the name with the X's replaced, the one the destructor removes.
                path = name.data();
            }

            ~TemporaryFile() { std::remove (path.c_str()); }

            std::string path;
        };

        bool programIsInstalled (const char* name)
        {
            // The shell's command -v succeeds only when the name resolves to a program, and its
            // output is discarded.
            const std::string command = std::string ("command -v ") + name + " > /dev/null 2>&1";
            return std::system (command.c_str()) == 0;
        }

        std::string quoted (const std::string& s)
        {
            // Each single quote becomes a closing quote, an escaped quote and a reopening quote,
            // so the shell reads the whole string as one literal word.
            std::string out = "'";
            for (char c : s)
                out += c == '\'' ? std::string ("'\\''") : std::string (1, c);
            return out + "'";
        }
    }

    std::vector<uint8_t> makeDrumNoteMidi (int note, int velocity)
    {
        constexpr uint32_t ticksPerQuarter = 480;   // at the default 120 bpm: 960 ticks a second
        constexpr uint8_t drumChannel = 9;

        std::vector<uint8_t> track;
        auto event = [&track] (uint32_t delta, std::initializer_list<uint8_t> bytes)
        {
            // Variable-length delta time, most significant group first.
            uint8_t groups[5];
            int count = 0;
            do
            {
                // Delta times are split into seven bits per group, least significant first. The
                // loop below emits the groups in reverse, setting the top bit on all but the last,
                // so 1920 becomes 0x8f 0x00.
                groups[count++] = (uint8_t) (delta & 0x7f);
                delta >>= 7;
            } while (delta != 0);
            while (count-- > 0)
                track.push_back ((uint8_t) (groups[count] | (count > 0 ? 0x80 : 0)));
            track.insert (track.end(), bytes);
        };

        event (0, { (uint8_t) (0x90 | drumChannel), (uint8_t) note, (uint8_t) velocity });
        // 1920 ticks is four quarters, the 2 s hold. The end-of-track meta event 480 ticks later
        // adds the 0.5 s of silence.
        event (1920, { (uint8_t) (0x80 | drumChannel), (uint8_t) note, 0 });
        event (480, { 0xff, 0x2f, 0x00 });

        std::vector<uint8_t> file { 'M', 'T', 'h', 'd' };
        // The header chunk's length is always 6.
        putBigEndian (file, 6, 4);
        putBigEndian (file, 0, 2);   // format 0
        putBigEndian (file, 1, 2);   // one track
        putBigEndian (file, ticksPerQuarter, 2);
        file.insert (file.end(), { 'M', 'T', 'r', 'k' });
        putBigEndian (file, (uint32_t) track.size(), 4);
        file.insert (file.end(), track.begin(), track.end());
        return file;
    }

    std::vector<float> renderRecordedGuiro (int note, int velocity, const std::string& soundFont)
    {
        if (! programIsInstalled ("fluidsynth"))
            throw std::runtime_error ("the recorded guiro needs the fluidsynth program: apt-get install fluidsynth");

        std::ifstream font (soundFont, std::ios::binary);
        if (! font.good())
            throw std::runtime_error ("the recorded guiro needs the sound font " + soundFont + ": apt-get install fluid-soundfont-gm");

        // fluidsynth would quietly play its default sound font instead of one it cannot read.
        char header[12] {};
        font.read (header, sizeof (header));
        // A SoundFont 2 file is a RIFF file whose form type at byte 8 is sfbk.
        if (std::memcmp (header, "RIFF", 4) != 0 || std::memcmp (header + 8, "sfbk", 4) != 0)
            throw std::runtime_error (soundFont + " is not a SoundFont 2 file");

        TemporaryFile midi (".mid"), raw (".raw");
        writeFile (midi.path, makeDrumNoteMidi (note, velocity));

        // -R 0 and -C 0 turn reverb and chorus off, -O float sets the raw sample format, and -F
        // renders to the file rather than to an audio device.
        const auto command = "fluidsynth -ni -q -O float -R 0 -C 0 -r 44100 -F " + quoted (raw.path) + " "
                             + quoted (soundFont) + " " + quoted (midi.path) + " > /dev/null 2>&1";
        if (std::system (command.c_str()) != 0)
            throw std::runtime_error ("fluidsynth could not render note " + std::to_string (note) + " of " + soundFont);

        const auto bytes = readFile (raw.path);
        // Eight bytes make one stereo frame of two floats, so 8 * 4410 bytes are 0.1 s at 44100
        // Hz.
        if (bytes.size() < 8 * 4410)
            throw std::runtime_error ("fluidsynth rendered less than 0.1 s of note " + std::to_string (note));

        // Interleaved stereo 32-bit floats in the machine's byte order.
        std::vector<float> mono (bytes.size() / 8);
        for (size_t n = 0; n < mono.size(); ++n)
        {
            float pair[2];
            std::memcpy (pair, bytes.data() + 8 * n, sizeof (pair));
            mono[n] = 0.5f * (pair[0] + pair[1]);
        }
        // A render that succeeds can still come out silent, so all-zero output raises its own
        // error.
        if (std::all_of (mono.begin(), mono.end(), [] (float v) { return v == 0.0f; }))
            throw std::runtime_error ("fluidsynth rendered silence for note " + std::to_string (note) + " of " + soundFont
                                      + ": is it a General MIDI sound font?");
        return mono;
    }
}
