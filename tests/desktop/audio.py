#!/usr/bin/env python3
"""Sound for the desktop scenarios, 16-bit PCM WAV files only.

  audio.py mix OUT FILE:SNR...  signals (clean, one per file) over one noise
                                floor, each at its SNR in 3 kHz; 8000 Hz mono
  audio.py gaps FILE MAX_MS     the longest silence between the first and the
                                last sound; exit status 1 when over MAX_MS
  audio.py quiet FILE SECONDS   exit status 1 unless the sound ended at least
                                SECONDS before the recording did
"""
import array
import math
import random
import sys
import wave

NOISE_RMS = 1000.0  # of 32767: room for nine signals up to +10 dB


def read(path):
    with wave.open(path, 'rb') as f:
        if f.getsampwidth() != 2:
            sys.exit(f'audio.py: {path} is not 16-bit PCM')
        rate, channels = f.getframerate(), f.getnchannels()
        samples = array.array('h', f.readframes(f.getnframes()))
    if sys.byteorder != 'little':
        samples.byteswap()
    return rate, samples[::channels]


def mix(out, inputs):
    signals = []
    for item in inputs:
        path, snr = item.rsplit(':', 1)
        rate, samples = read(path)
        if rate != 8000:
            sys.exit(f'audio.py: {path} is not at 8000 Hz')
        power = sum(float(s) * s for s in samples) / max(1, len(samples))
        # White noise at 8000 Hz spreads over 4 kHz; 3 kHz of it holds 3/4.
        want = 10 ** (float(snr) / 10) * 0.75 * NOISE_RMS ** 2
        signals.append((samples, math.sqrt(want / power) if power else 0.0))
    length = max(len(s) for s, _ in signals)
    noise = random.Random(80)
    total = array.array('h')
    for i in range(length):
        value = noise.gauss(0.0, NOISE_RMS)
        for samples, gain in signals:
            if i < len(samples):
                value += gain * samples[i]
        total.append(max(-32768, min(32767, int(round(value)))))
    with wave.open(out, 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(8000)
        f.writeframes(total.tobytes())


def gaps(path, limit_ms):
    rate, samples = read(path)
    block = max(1, rate // 1000)  # 1 ms
    peaks = [max(abs(s) for s in samples[i:i + block]) or 0
             for i in range(0, len(samples) - block + 1, block)]
    loud = max(peaks, default=0)
    if loud < 1000:
        print(f'{path}: no sound (peak {loud})')
        return 1
    sound = [p >= loud * 0.05 for p in peaks]
    first, last = sound.index(True), len(sound) - 1 - sound[::-1].index(True)
    longest = run = 0
    for on in sound[first:last + 1]:
        run = 0 if on else run + 1
        longest = max(longest, run)
    print(f'{path}: {(last - first + 1) / 1000:.2f} s of sound, longest gap {longest} ms')
    return 1 if longest > limit_ms else 0


def quiet(path, seconds):
    rate, samples = read(path)
    loud = max((abs(s) for s in samples), default=0)
    if loud < 1000:
        print(f'{path}: no sound (peak {loud})')
        return 1
    last = max(i for i, s in enumerate(samples) if abs(s) >= loud * 0.05)
    silent = (len(samples) - 1 - last) / rate
    print(f'{path}: sound until {last / rate:.2f} s, then {silent:.2f} s of silence')
    return 0 if silent >= seconds else 1


def main(args):
    if len(args) >= 3 and args[0] == 'mix':
        mix(args[1], args[2:])
        return 0
    if len(args) == 3 and args[0] == 'gaps':
        return gaps(args[1], float(args[2]))
    if len(args) == 3 and args[0] == 'quiet':
        return quiet(args[1], float(args[2]))
    sys.exit(__doc__)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
