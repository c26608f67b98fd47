"""A one-track MIDI file at 120 BPM for the guide's takes (make-pictures.sh)."""
import struct

TICKS = 960  # per quarter note; at 120 BPM, 1920 ticks a second


def at(seconds):
    return int(round(seconds * 1920))


def write(path, events):
    """Writes (tick, message bytes) events, in time order, as a format-1 file of one track."""
    track, now = b"", 0
    for time, message in sorted(events, key=lambda e: e[0]):
        delta, now = time - now, time
        vlq = [delta & 0x7F]
        while delta > 0x7F:
            delta >>= 7
            vlq.insert(0, (delta & 0x7F) | 0x80)
        track += bytes(vlq) + message
    track += b"\x00\xFF\x2F\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)
