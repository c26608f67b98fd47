#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/). Run by hand from this folder when
an input format changes; the seeds are committed. Each seed is a small valid input or a near miss."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ARCHIVE = os.path.join(HERE, "..", "..", "resources", "samples.zmub")


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Saved state: the blobs of both versions (52 bytes with four values, 68 with eight) and their neighbours.
def state(values, version=65537, header=b"WEXLA\0" + b" " * 25 + b"\0"):
    return header + struct.pack("<I", version) + struct.pack("<%df" % len(values), *values)


write("FuzzSavedState", "default", state([0.25, 0.5, 0.5, 0.0]))
write("FuzzSavedState", "hold-note-on", state([1.0, 0.0, 1.0, 1.0]))
write("FuzzSavedState", "out-of-range", state([-3.0, 7.5, float("inf"), float("-inf")]))
write("FuzzSavedState", "nan", struct.pack("<32sI", b"WEXLA", 65537) + b"\xff\xff\xff\x7f" * 4)
write("FuzzSavedState", "other-header", state([0.1, 0.2, 0.3, 0.4], version=2, header=b"X" * 32))
write("FuzzSavedState", "one-short", state([0.5] * 4)[:51])
write("FuzzSavedState", "longer", state([0.9, 0.8, 0.7, 0.6]) + b"trailing bytes a newer version might add")
write("FuzzSavedState", "empty", b"")
write("FuzzSavedState", "v2-default", state([0.25, 0.5, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0], version=65538))
write("FuzzSavedState", "v2-choices", state([0.1, 0.2, 0.3, 1.0, 2.0, 1.0, 4.0, 1.0], version=65538))
write("FuzzSavedState", "v2-out-of-range", state([0.5] * 4 + [-1.0, 9.0, 2.5, 1.5], version=65538))
write("FuzzSavedState", "v2-cut", state([0.5] * 4 + [1.0, 1.0, 3.0, 1.0], version=65538)[:58])


# MIDI stream: operations as FuzzMidiStream reads them.
def prepare(rate, block):
    return bytes([0]) + struct.pack("<I", rate - 8000)[:3] + bytes([0]) + struct.pack("<H", block)


def parameter(index, value):
    return bytes([1, index, value])


def transport(bpm, ppq, bar_start, numerator, denominator, tempo=True, position=True, has_bar=True, meter=True, playing=True):
    flags = tempo | position << 1 | has_bar << 2 | meter << 3 | playing << 4
    return bytes([2, flags]) + struct.pack("<ddd", bpm, ppq, bar_start) + struct.pack("<bb", numerator, denominator)


def block(size, events):
    out = bytes([3]) + struct.pack("<H", size) + bytes([len(events)])
    for position, data in events:
        out += struct.pack("<h", position) + bytes([len(data) - 1]) + bytes(data)
    return out


sweep = [(i * 40, [0xB0, 1, 1 + i * 10]) for i in range(12)]
write("FuzzMidiStream", "note-and-sweep", block(512, [(0, [0x90, 60, 100])] + sweep) + block(512, [(10, [0x80, 60, 0])]))
write("FuzzMidiStream", "rates", prepare(96000, 64) + block(64, sweep[:3]) + prepare(8000, 0) + block(0, [(0, [0x90, 1, 127])])
      + prepare(384000, 16384) + block(16384, sweep))
write("FuzzMidiStream", "outside-the-block", block(256, [(-5, [0x90, 60, 100]), (256, [0xB0, 1, 64]), (32767, [0x90, 61, 1]),
                                                         (-32768, [0xB0, 1, 127])]))
write("FuzzMidiStream", "long-block-sysex", parameter(3, 255) + block(16384, [(100, [0xF0, 1, 2, 3, 4, 0xF7]), (12000, [0xB0, 1, 90])])
      + block(10001, [(10000, [0xB0, 1, 5])]))
write("FuzzMidiStream", "parameters", parameter(0, 255) + parameter(1, 0) + parameter(2, 255) + block(128, [(0, [0x90, 64, 127])])
      + parameter(2, 0) + block(128, [(3, [0xB0, 1, 120])]))
write("FuzzMidiStream", "sticks-and-sources", parameter(4, 255) + parameter(5, 255) + parameter(6, 128)
      + block(512, [(0, [0x90, 60, 90]), (1, [0xE0, 0, 0]), (2, [0xE0, 0x7F, 0x7F]), (3, [0xD0, 100]), (4, [0xB0, 2, 64]),
                    (5, [0xB0, 11, 127]), (6, [0xB0, 1, 3]), (7, [0xB0, 33, 127])])
      + parameter(5, 0) + parameter(6, 64) + block(256, [(0, [0xB0, 33, 5]), (9, [0xB0, 1, 100]), (10, [0xB0, 33, 64])]))
# Keys on Scrape: a stroke, the General MIDI guiro notes and a rhythm, under sound and broken transports.
keys = [(0, [0x90, 48, 100]), (5, [0x90, 73, 60]), (9, [0x90, 36, 127]), (400, [0xB0, 1, 64]), (500, [0x80, 36, 0])]
write("FuzzMidiStream", "keys-in-time", parameter(7, 255) + transport(93.0, -0.5, -4.0, 4, 4) + block(4096, keys)
      + transport(140.0, 7.25, 4.0, 7, 8) + block(4096, [(0, [0x90, 38, 90]), (100, [0xB0, 123, 0])]))
write("FuzzMidiStream", "keys-broken-transport", parameter(7, 255) + transport(float("nan"), float("inf"), -1e300, 0, 0)
      + block(2048, keys) + transport(0.0, 1e12, float("nan"), -128, 127, has_bar=False) + block(2048, keys)
      + transport(1e6, -1e9, 0.0, 64, 64, playing=False) + block(16384, [(0, [0x90, 41, 127])]))
write("FuzzMidiStream", "running-status", block(300, [(0, [0x90, 60]), (1, [60, 100]), (2, [0xE0, 0x7F, 0x7F]), (3, [0xFF])]))


# Content: small archives of real clicks, and near misses.
with open(ARCHIVE, "rb") as f:
    real = f.read()
count = struct.unpack_from("<I", real, 4)[0]
names = [real[32 + 64 * i:32 + 64 * (i + 1)].split(b"\0")[0] for i in range(count)]
offsets = struct.unpack_from("<%dI" % count, real, 32 + 64 * count)
sizes = struct.unpack_from("<%dI" % count, real, 32 + 68 * count)
click = {n: real[o:o + s] for n, o, s in zip(names, offsets, sizes)}


def archive(entries, count_override=None):
    head = b"zmub" + struct.pack("<I", len(entries) if count_override is None else count_override) + b"\0" * 24
    table = b"".join(n + b"\0" * (64 - len(n)) for n, _ in entries)
    offset = 32 + 72 * len(entries)
    offsets = b""
    for _, data in entries:
        offsets += struct.pack("<I", offset)
        offset += len(data)
    sizes = b"".join(struct.pack("<I", len(d)) for _, d in entries)
    return head + table + offsets + sizes + b"".join(d for _, d in entries)


first = [("wexla_stick1_pressure1_%02d.tsq" % i).encode() for i in range(1, 4)]
small = [(n, click[n]) for n in first]
write("FuzzContent", "three-clicks", archive(small))
write("FuzzContent", "truncated-last-click", archive(small)[:-40])
write("FuzzContent", "count-too-large", archive(small, count_override=1000))
long_stream = bytearray(click[first[0]])
struct.pack_into("<I", long_stream, 4, 0xFFFFFFF0)
write("FuzzContent", "stream-longer-than-entry", archive([(first[0], bytes(long_stream))] + small[1:]))
odd = bytearray(click[first[1]])
odd[12:16] = bytes([0, 0, 2, 0])  # one block for the whole click, stereo, no sample bits
write("FuzzContent", "odd-header", archive([small[0], (first[1], bytes(odd)), small[2]]))
write("FuzzContent", "duplicate-name", archive([small[0], small[0], small[1]]))
write("FuzzContent", "header-only", archive([])[:32])
write("FuzzContent", "empty", b"")
