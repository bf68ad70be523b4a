#!/usr/bin/env python3
"""Writes resources/0080.wav: a short, soft two-tone chime, 16-bit mono PCM.

Our own sound, made from sine tones with a smooth attack and an exponential
decay so that it does not click. Run from the repository root.
"""
import math
import struct
import sys
import wave

RATE = 44100
DURATION = 0.32  # seconds
PEAK = 0.35  # of full scale: soft before the player's volume applies
TONES = ((0.00, 1318.5, 1.0), (0.09, 1760.0, 0.8))  # start, Hz, weight (E6, A6)


def sample(t):
    v = 0.0
    for start, freq, weight in TONES:
        dt = t - start
        if dt < 0:
            continue
        attack = min(1.0, dt / 0.006)
        v += weight * attack * math.exp(-dt * 14.0) * math.sin(2 * math.pi * freq * dt)
    tail = min(1.0, (DURATION - t) / 0.02)  # fade the last 20 ms to silence
    return v * max(tail, 0.0) / 1.8


def main(path="resources/0080.wav"):
    frames = bytearray()
    for n in range(int(RATE * DURATION)):
        frames += struct.pack("<h", int(round(PEAK * 32767 * sample(n / RATE))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main(*sys.argv[1:])
