#!/usr/bin/env python3
"""Checks captured sound against a WAV scaled to a volume, computed here on
its own rather than by the program's code:

    expect_scaled_sound.py SOURCE.wav VOLUME CAPTURED.raw

Integer samples of 2 to 4 bytes become floor(sample x volume); 8-bit samples
128 + floor((sample - 128) x volume). The capture (raw frames, in the WAV's
own format) must begin with exactly those samples; what follows may only be
silence that the device padded its last period with.
"""
import math
import struct
import sys


def pcm_frames(wav: bytes):
    if wav[:4] != b"RIFF" or wav[8:12] != b"WAVE":
        sys.exit("not a RIFF WAVE file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(wav):
        cid, size = wav[pos:pos + 4], struct.unpack_from("<I", wav, pos + 4)[0]
        body = wav[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if fmt is None or data is None:
        sys.exit("no fmt or data chunk")
    return (fmt[5] + 7) // 8, data


def scaled(width: int, data: bytes, volume: float) -> bytes:
    out = bytearray()
    for i in range(0, len(data) - len(data) % width, width):
        if width == 1:
            out.append(128 + math.floor((data[i] - 128) * volume))
        else:
            v = int.from_bytes(data[i:i + width], "little", signed=True)
            out += math.floor(v * volume).to_bytes(width, "little", signed=True)
    return bytes(out)


def main():
    source, volume, captured = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    width, data = pcm_frames(open(source, "rb").read())
    want = scaled(width, data, volume)
    got = open(captured, "rb").read()
    silence = bytes([128]) if width == 1 else b"\0"
    if got[:len(want)] != want:
        first = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]), min(len(got), len(want)))
        sys.exit(f"captured sound differs from the scaled samples at byte {first} "
                 f"(captured {len(got)} bytes, expected {len(want)})")
    if got[len(want):].strip(silence):
        sys.exit("captured sound goes on past the scaled samples")
    print(f"captured sound: the {len(want)} bytes of scaled samples, then {len(got) - len(want)} of silence")


if __name__ == "__main__":
    main()
