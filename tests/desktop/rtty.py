#!/usr/bin/env python3
"""RTTY test signals, written here from the ITA2 code alone.

  rtty.py OUT TEXT [SNR]   TEXT as AFSK (45.45 Bd, 1.5 stop bits, mark
                           2125 Hz, space 2295 Hz) in an 8000 Hz mono
                           16-bit WAV, over white noise at SNR dB in 3 kHz
                           (default +5; "none" for a clean signal)

The sender relies on unshift on space, as a receiver set that way expects:
after a space the shift is letters again, so a letters word that follows a
figures word has no LTRS before it, and a figures word after a space is
shifted anew.
"""
import array
import math
import random
import sys
import wave

RATE = 8000
BAUD = 45.45
MARK, SPACE = 2125.0, 2295.0
LTRS, FIGS = 0x1F, 0x1B
LETTERS = {
    'E': 0x01, '\n': 0x02, 'A': 0x03, ' ': 0x04, 'S': 0x05, 'I': 0x06, 'U': 0x07,
    '\r': 0x08, 'D': 0x09, 'R': 0x0A, 'J': 0x0B, 'N': 0x0C, 'F': 0x0D, 'C': 0x0E,
    'K': 0x0F, 'T': 0x10, 'Z': 0x11, 'L': 0x12, 'W': 0x13, 'H': 0x14, 'Y': 0x15,
    'P': 0x16, 'Q': 0x17, 'O': 0x18, 'B': 0x19, 'G': 0x1A, 'M': 0x1C, 'X': 0x1D,
    'V': 0x1E,
}
FIGURES = {
    '3': 0x01, '-': 0x03, '8': 0x06, '7': 0x07, '4': 0x0A, ',': 0x0C, '!': 0x0D,
    ':': 0x0E, '(': 0x0F, '5': 0x10, '"': 0x11, ')': 0x12, '2': 0x13, '#': 0x14,
    '6': 0x15, '0': 0x16, '1': 0x17, '9': 0x18, '?': 0x19, '&': 0x1A, '.': 0x1C,
    '/': 0x1D, ';': 0x1E,
}
BOTH = {' ', '\r', '\n'}  # the same code in either shift


def codes(text):
    """The code sequence, shifts included, after a second of LTRS idle (on
    which a receiver's squelch opens), starting from letters."""
    out, figures = [LTRS] * 8, False
    for ch in text.upper():
        if ch in BOTH:
            out.append(LETTERS[ch])
            if ch == ' ':
                figures = False
        elif ch in LETTERS:
            if figures:
                out.append(LTRS)
                figures = False
            out.append(LETTERS[ch])
        elif ch in FIGURES:
            if not figures:
                out.append(FIGS)
                figures = True
            out.append(FIGURES[ch])
        else:
            sys.exit(f'rtty.py: no ITA2 code for {ch!r}')
    return out + [LTRS]


def bits(sequence):
    """(mark?, length in bit times): start bit, five data bits LSB first, 1.5 stop bits."""
    for code in sequence:
        yield False, 1.0
        for i in range(5):
            yield bool(code >> i & 1), 1.0
        yield True, 1.5


def generate(text, snr):
    amplitude = 8000.0
    samples = []
    phase, clock = 0.0, 0.0

    def tone(freq, seconds):
        nonlocal phase, clock
        clock += seconds * RATE
        while len(samples) < round(clock):
            samples.append(amplitude * math.sin(phase))
            phase = (phase + 2 * math.pi * freq / RATE) % (2 * math.pi)

    tone(MARK, 0.5)  # steady mark before the first character
    for mark, length in bits(codes(text)):
        tone(MARK if mark else SPACE, length / BAUD)
    tone(MARK, 0.5)
    # The noise spans the carrier only: a decoder that prints noise alone
    # as text would blur the verdict on what was sent.
    signal = samples
    if snr is None:
        return signal
    # White noise at 8000 Hz spreads over 4 kHz; 3 kHz of it holds 3/4.
    want = amplitude ** 2 / 2 / (10 ** (snr / 10))
    rms = math.sqrt(want / 0.75)
    noise = random.Random(45)
    return [s + noise.gauss(0.0, rms) for s in signal]


def write(path, signal):
    peak = max(abs(s) for s in signal)
    scale = min(1.0, 30000.0 / peak) if peak else 1.0
    data = array.array('h', (int(round(s * scale)) for s in signal))
    if sys.byteorder != 'little':
        data.byteswap()
    with wave.open(path, 'wb') as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(data.tobytes())


def main(args):
    if len(args) not in (2, 3):
        sys.exit(__doc__)
    snr = 5.0 if len(args) == 2 else (None if args[2] == 'none' else float(args[2]))
    write(args[0], generate(args[1], snr))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
