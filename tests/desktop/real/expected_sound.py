#!/usr/bin/env python3
"""How many whole chimes a capture holds, by a computation of its own.

    expected_sound.py WAV VOLUME RAW [--padded]

Scales the WAV's samples to VOLUME as a player hears them (signed samples
times the volume, unsigned 8-bit ones around 128, both rounded down; from
0.999 up the samples stay as stored) and prints how many times the scaled
frames follow one another in RAW. Exit 0 when RAW is exactly that many
chimes (at least one), else 1. With --padded, silence may follow the last
chime (a device that fills up its last period).
"""
import math
import struct
import sys


def pcm_frames(wav):
    if wav[:4] != b"RIFF" or wav[8:12] != b"WAVE":
        raise SystemExit("not a RIFF WAVE file")
    pos, fmt = 12, None
    while pos + 8 <= len(wav):
        kind, size = wav[pos:pos + 4], struct.unpack("<I", wav[pos + 4:pos + 8])[0]
        body = wav[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            tag, channels, _, _, block, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            if tag != 1:
                raise SystemExit("not PCM")
            fmt = ((bits + 7) // 8, channels)
        elif kind == b"data":
            if fmt is None:
                raise SystemExit("data before fmt")
            width, channels = fmt
            usable = len(body) - len(body) % (width * channels)
            return width, body[:usable]
        pos += 8 + size + (size & 1)
    raise SystemExit("no data chunk")


def scaled(width, frames, volume):
    volume = min(max(volume, 0.0), 1.0)
    if volume >= 0.999:
        return frames
    out = bytearray()
    for i in range(0, len(frames), width):
        chunk = frames[i:i + width]
        if width == 1:
            out.append(128 + math.floor((chunk[0] - 128) * volume))
        else:
            value = int.from_bytes(chunk, "little", signed=True)
            out += math.floor(value * volume).to_bytes(width, "little", signed=True)
    return bytes(out)


def main():
    wav_path, volume, raw_path = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    width, frames = pcm_frames(open(wav_path, "rb").read())
    one = scaled(width, frames, volume)
    raw = open(raw_path, "rb").read()
    if "--padded" in sys.argv[4:]:
        silence = bytes([128]) if width == 1 else b"\0"
        chimes = 0
        while one and raw.startswith(one * (chimes + 1)):
            chimes += 1
        print(chimes)
        sys.exit(0 if chimes >= 1 and not raw[len(one) * chimes:].strip(silence) else 1)
    chimes = len(raw) // len(one) if one else 0
    print(chimes)
    sys.exit(0 if chimes >= 1 and raw == one * chimes else 1)


if __name__ == "__main__":
    main()
