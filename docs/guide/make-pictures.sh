#!/usr/bin/env bash
# Makes the pictures of docs/guide.md with our own host tool: window shots of the built VST3 and
# waveforms of short renders, one per parameter setting. Usage: docs/guide/make-pictures.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-$(dirname "$0")/../../build}")
cd "$(dirname "$0")"
host="$build/wexla-host"
vst3="$build/Wexla_artefacts/Release/VST3/Wexla.vst3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PYTHONDONTWRITEBYTECODE=1 # midi_take.py is imported from here, and leaves no cache behind
export HOME="$work" # an installed Wexla in ~/.lv2 or ~/.vst3 must not stand in for the built one

# A short take: a note, then the wheel stepping across six ridges, one step every 0.12 s.
python3 - "$work/ridges.mid" <<'PY'
import sys
from midi_take import at, write
events = [(at(0.0), bytes([0xB0, 1, 1])), (at(0.05), bytes([0x90, 60, 100]))]
events += [(at(0.15 + 0.12 * i), bytes([0xB0, 1, 2 + 4 * i])) for i in range(6)]
events += [(at(1.2), bytes([0x80, 60, 0]))]
write(sys.argv[1], events)
PY

render() { # NAME ARGS...
    local name=$1; shift
    "$host" render "$vst3" --out "$work/$name.wav" --waveform "$name.png" --quiet "$@"
}

render room-off --midi "$work/ridges.mid" --seconds 0.9 --param "Room Level=0"
render room-full --midi "$work/ridges.mid" --seconds 0.9 --param "Room Level=1"
render compression-off --midi "$work/ridges.mid" --seconds 0.9 --param "Room Level=0" --param "Compression=0"
render compression-full --midi "$work/ridges.mid" --seconds 0.9 --param "Room Level=0" --param "Compression=1"
render output-quarter --midi "$work/ridges.mid" --seconds 0.9 --param "Output Level=0.25"
render output-full --midi "$work/ridges.mid" --seconds 0.9 --param "Output Level=1"
for stick in Hardwood Steel Bamboo; do
    name=stick-${stick,,}
    render "$name" --midi "$work/ridges.mid" --seconds 0.9 --param "Stick=$stick"
    cp "$work/$name.wav" "$name.wav"
done
# Keys on Scrape: the demo parts at 120 BPM with the transport running, one bar each.
for part in guiro-part rhythm-long-short-short rhythm-cha-cha-cha rhythm-bolero rhythm-merengue rhythm-cumbia \
            rhythm-shuffle rhythm-slow-sweep; do
    "$host" midi --gesture "$part" --out "$work/$part.mid"
    seconds=2.5
    [ "$part" = guiro-part ] && seconds=4.5
    render "keys-$part" --midi "$work/$part.mid" --seconds "$seconds" --bits 16 --param "Keys=Scrape" \
        --tempo 120 --meter 4/4 --playing
    cp "$work/keys-$part.wav" "keys-$part.wav"
done
# The feel: one bar of the cumbia straight, swung on the sixteenths' triplet, and swung and humanized.
"$host" midi --gesture rhythm-cumbia --out "$work/cumbia.mid"
feel() { # NAME SWING HUMANIZE
    render "feel-cumbia-$1" --midi "$work/cumbia.mid" --seconds 2.1 --bits 16 --param "Keys=Scrape" --param "Room Level=0" \
        --param "Swing=$2" --param "Humanize=$3" --tempo 120 --meter 4/4 --playing
    cp "$work/feel-cumbia-$1.wav" "feel-cumbia-$1.wav"
}
feel straight 50 0
feel swung 66.7 0
feel humanized 66.7 100
# Every preset on one take that each can play: the wheel over the ridges with a key held, the same
# sweep on pitch bend, a swell of aftertouch, breath and expression, then General MIDI guiro notes
# and a bar of the cumbia's key, at 120 BPM.
python3 - "$work/presets.mid" <<'PY'
import sys
from midi_take import at, write
events = [(at(0.0), bytes([0xB0, 1, 1])), (at(0.0), bytes([0xE0, 0, 0]))]
events += [(at(0.02), bytes([0x90, 84, 100]))]
for i in range(24):
    t = 0.05 + 0.04 * i
    events += [(at(t), bytes([0xB0, 1, 1 + 5 * i])), (at(t), bytes([0xE0, 0, 5 * i])),
               (at(t), bytes([0xD0, 30 + 4 * i])), (at(t), bytes([0xB0, 2, 30 + 4 * i])), (at(t), bytes([0xB0, 11, 30 + 4 * i]))]
events += [(at(1.1), bytes([0x80, 84, 0]))]
events += [(at(1.5), bytes([0x90, 73, 100])), (at(1.6), bytes([0x80, 73, 0])),
           (at(1.75), bytes([0x90, 74, 90])), (at(1.85), bytes([0x80, 74, 0])),
           (at(2.0), bytes([0x90, 43, 100])), (at(3.99), bytes([0x80, 43, 0]))]
write(sys.argv[1], events)
PY
while IFS= read -r preset; do
    name=preset-$(echo "$preset" | tr 'A-Z ' 'a-z-')
    render "$name" --midi "$work/presets.mid" --seconds 4.5 --bits 16 --preset "$preset" --tempo 120 --meter 4/4 --playing
    cp "$work/$name.wav" "$name.wav"
done < <("$host" info "$vst3" | sed -n 's/^programs: *[0-9]*: //p' | grep -o '"[^"]*"' | tr -d '"')
sonogram() { # WAV PNG TITLE [SECONDS]: the left channel's spectrogram, 0 to 22 kHz
    sox "$1" -n remix 1 trim 0 "${4:-0.9}" spectrogram -x 600 -y 257 -z 80 -t "$3" -o "$2"
}
for stick in hardwood steel bamboo; do
    sonogram "stick-$stick.wav" "stick-$stick-sonogram.png" "Wexla, ${stick} stick"
done

# The long guiro stroke (General MIDI note 74, velocity 80, 120 BPM, dry) beside the recorded guiro
# of Debian's General MIDI sound font played by fluidsynth: the recording is only pictured here, in
# a temporary file, and never kept.
python3 - "$work/long-guiro.mid" <<'PY'
import struct, sys
track = bytes([0x00, 0x99, 74, 80, 0x83, 0x60, 0x89, 74, 0, 0x00, 0xFF, 0x2F, 0x00])
with open(sys.argv[1], "wb") as f:
    f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 960))
    f.write(b"MTrk" + struct.pack(">I", len(track)) + track)
PY
"$host" render "$vst3" --midi "$work/long-guiro.mid" --out "$work/stroke.wav" --seconds 0.7 --quiet \
    --param "Keys=Scrape" --param "Room Level=0" --tempo 120 --playing
sonogram "$work/stroke.wav" stroke-wexla-sonogram.png "Wexla: long guiro stroke (note 74)" 0.6
fluidsynth -ni -q -O s16 -R 0 -C 0 -r 44100 -F "$work/recorded.wav" /usr/share/sounds/sf2/FluidR3_GM.sf2 \
    "$work/long-guiro.mid" > /dev/null
sonogram "$work/recorded.wav" stroke-recorded-sonogram.png "Recorded guiro (sound font), note 74" 0.6

# The README's demo: the scrape gesture through the VST3, its waveform and spectrogram.
"$host" render "$vst3" --gesture scrape --out ../scrape-demo.wav --bits 16 --waveform ../scrape-demo-waveform.png --quiet
sox ../scrape-demo.wav -n remix 1 spectrogram -x 1200 -y 513 -z 90 -t "Wexla scrape demo" -o ../scrape-demo-sonogram.png

render hold-off --gesture hold --param "Hold Note=0"
render hold-on --gesture hold --param "Hold Note=1"

shot() { # NAME ARGS...
    local name=$1; shift
    xvfb-run -a -s "-screen 0 1600x1000x24" "$host" shot "$vst3" --out "$name.png" "$@"
}

shot window
shot window-hold-note --param "Hold Note=1" --wait 1500
shot window-200 --zoom 200
cp window.png ../wexla-window.png # the README's picture: the window at its normal size
