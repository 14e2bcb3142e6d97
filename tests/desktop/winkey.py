#!/usr/bin/env python3
"""A WinKey keyer chip on a pseudo-terminal, written from the chip's host
protocol alone.

  winkey.py LINK LOG [--version N] [--pot WPM]

Makes a pseudo-terminal, points the symbolic link LINK at its device once it
is ready, and answers there as the chip does (1200 baud is all the same to a
pseudo-terminal):
  00 04 b     the echo test: sends b back, host mode or not
  00 02       host open: sends the version byte (default 23)
  00 03       host close
  15          sends one status byte; the chip also sends one by itself
              whenever its busy or buffer-full state changes
  07          sends the speed pot's position, 80 + WPM - the pot's minimum
  text        in host mode, buffered and keyed at the speed set (02; 00
              means the pot, default 20 WPM) with Morse timing; each
              character is echoed as its keying starts, when the mode
              register (0E) asks for serial echo (bit 2)
Other commands take their arguments and are logged. The chip's state stays
as it is when the host closes the port.

LOG gets one line per event ("open 23", "key A", "command 02 1e", ...), and
LOG.keyed the characters keyed so far, as they are keyed.
"""
import argparse
import os
import select
import signal
import sys
import time
import tty

# Dots and dashes of the characters the chip keys; what is missing is keyed
# as a space would be.
MORSE = {
    'A': '.-', 'B': '-...', 'C': '-.-.', 'D': '-..', 'E': '.', 'F': '..-.', 'G': '--.',
    'H': '....', 'I': '..', 'J': '.---', 'K': '-.-', 'L': '.-..', 'M': '--', 'N': '-.',
    'O': '---', 'P': '.--.', 'Q': '--.-', 'R': '.-.', 'S': '...', 'T': '-', 'U': '..-',
    'V': '...-', 'W': '.--', 'X': '-..-', 'Y': '-.--', 'Z': '--..', '0': '-----',
    '1': '.----', '2': '..---', '3': '...--', '4': '....-', '5': '.....', '6': '-....',
    '7': '--...', '8': '---..', '9': '----.', '/': '-..-.', '?': '..--..', '.': '.-.-.-',
    ',': '--..--', '=': '-...-', '+': '.-.-.', '-': '-....-', '"': '.-..-.', '$': '...-..-',
    "'": '.----.', '(': '-.--.', ')': '-.--.-', ':': '---...', ';': '-.-.-.', '@': '.--.-.',
    '<': '.-.-.', '>': '...-.-', '[': '.-...', '|': '',
}

# Argument bytes after each command byte (00 is the admin command, read
# apart); 16 takes one more unless its first is 00.
ARGUMENTS = {
    0x01: 1, 0x02: 1, 0x03: 1, 0x04: 2, 0x05: 3, 0x06: 1, 0x07: 0, 0x08: 0, 0x09: 1,
    0x0A: 0, 0x0B: 1, 0x0C: 1, 0x0D: 1, 0x0E: 1, 0x0F: 15, 0x10: 1, 0x11: 1, 0x12: 1,
    0x13: 0, 0x14: 1, 0x15: 0, 0x16: 1, 0x17: 1, 0x18: 1, 0x19: 1, 0x1A: 1, 0x1B: 2,
    0x1C: 1, 0x1D: 1, 0x1E: 0, 0x1F: 0,
}
ADMIN_ARGUMENTS = {0x00: 1, 0x04: 1, 0x0E: 1, 0x0F: 1, 0x13: 2, 0x16: 1, 0x19: 1}

BUFFER_SIZE = 128
XOFF_AT = BUFFER_SIZE * 2 // 3
POT_MINIMUM = 5


class Chip:
    def __init__(self, fd, log, version, pot):
        self.fd = fd
        self.log = log
        self.keyed = open(log.name + '.keyed', 'w', encoding='latin-1')
        self.version = version
        self.pot = pot
        self.pot_minimum = POT_MINIMUM
        self.host_open = False
        self.mode = 0
        self.speed = 0  # 0: the pot
        self.pending = bytearray()  # a command still waiting for its arguments
        self.buffer = []  # ('char', text) or ('speed', wpm), in order
        self.keying_until = 0.0
        self.buffered_speed = None
        self.reported = None  # the last status sent

    def note(self, text):
        self.log.write(text + '\n')
        self.log.flush()

    def send(self, data):
        os.write(self.fd, bytes(data))

    def wpm(self):
        wpm = self.buffered_speed or self.speed or self.pot
        return min(99, max(5, wpm))

    def status(self):
        busy = bool(self.buffer) or time.monotonic() < self.keying_until
        xoff = len(self.buffer) >= XOFF_AT
        return 0xC0 | (0x04 if busy else 0) | (0x01 if xoff else 0)

    def report_change(self):
        """The chip tells the host of every change of busy or full."""
        if not self.host_open:
            return
        now = self.status()
        if now != self.reported:
            self.reported = now
            self.send([now])
            self.note(f'status {now:02x}')

    def feed(self, data):
        for byte in data:
            self.pending.append(byte)
            if self.complete():
                command, self.pending = bytes(self.pending), bytearray()
                self.run(command)
        self.report_change()

    def complete(self):
        p = self.pending
        if p[0] >= 0x20:
            return True
        if p[0] == 0x00:
            return len(p) >= 2 and len(p) >= 2 + ADMIN_ARGUMENTS.get(p[1], 0)
        wanted = ARGUMENTS[p[0]]
        if p[0] == 0x16 and len(p) >= 2 and p[1] != 0x00:
            wanted = 2
        return len(p) >= 1 + wanted

    def run(self, command):
        code = command[0]
        if code == 0x00:
            self.admin(command[1], command[2:])
            return
        if not self.host_open:
            self.note('ignored (host closed) ' + command.hex(' '))
            return
        if code >= 0x20:
            self.buffer.append(('char', chr(code).upper()))
            return
        self.note('command ' + command.hex(' '))
        if code == 0x02:
            self.speed = command[1]
        elif code == 0x05:
            self.pot_minimum = command[1]
        elif code == 0x07:
            self.send([0x80 | ((self.pot - self.pot_minimum) & 0x3F)])
        elif code == 0x08:
            if self.buffer:
                self.buffer.pop()
        elif code == 0x0A:
            self.buffer.clear()
            self.buffered_speed = None
        elif code == 0x0E:
            self.mode = command[1]
        elif code == 0x15:
            now = self.status()
            self.reported = now
            self.send([now])
        elif code == 0x1B:
            self.buffer.append(('char', command[1:3].decode('latin-1').upper()))
        elif code == 0x1C:
            self.buffer.append(('speed', command[1]))
        elif code == 0x1E:
            self.buffer.append(('speed', None))

    def admin(self, code, arguments):
        if code == 0x02:
            self.host_open = True
            self.reported = self.status()
            self.send([self.version])
            self.note(f'open {self.version}')
        elif code == 0x03:
            self.host_open = False
            self.buffer.clear()
            self.note('close')
        elif code == 0x04:
            self.send(arguments)
            self.note('echo ' + arguments.hex())
        else:
            self.note(f'admin {code:02x} ' + arguments.hex(' '))

    def step(self):
        """Keys the next buffered character once the last one is done; the
        time until the chip has something to do, or None."""
        now = time.monotonic()
        while now >= self.keying_until and self.buffer:
            kind, value = self.buffer.pop(0)
            if kind == 'speed':
                self.buffered_speed = value
                continue
            units = 0
            for letter in value:
                code = MORSE.get(letter)
                # Elements with a unit between them, then the 3 units after a character.
                units += 7 if code is None or letter == ' ' else \
                    sum(1 if e == '.' else 3 for e in code) + len(code) - 1 + 3
            self.keying_until = now + units * 1.2 / self.wpm()
            if self.mode & 0x04:
                self.send(value.encode('latin-1'))
            self.keyed.write(value)
            self.keyed.flush()
            self.note('key ' + value)
        self.report_change()
        if now < self.keying_until:
            return self.keying_until - now
        return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('link')
    parser.add_argument('log')
    parser.add_argument('--version', type=int, default=23)
    parser.add_argument('--pot', type=int, default=20)
    args = parser.parse_args()

    master, slave = os.openpty()
    # Raw from the start: nothing the host sends before it sets the line up
    # may come back as a terminal's echo.
    tty.setraw(slave)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        os.remove(args.link)
    except FileNotFoundError:
        pass
    with open(args.log, 'w', encoding='latin-1') as log:
        chip = Chip(master, log, args.version, args.pot)
        # The slave stays open here too, so that the host's closing and
        # opening again never leaves the master without a peer.
        os.symlink(os.ttyname(slave), args.link)
        chip.note('ready ' + os.ttyname(slave))
        try:
            while True:
                wait = chip.step()
                readable, _, _ = select.select([master], [], [], 0.5 if wait is None else wait)
                if readable:
                    try:
                        data = os.read(master, 256)
                    except OSError:
                        data = b''
                    if data:
                        chip.feed(data)
        finally:
            try:
                os.remove(args.link)
            except OSError:
                pass


if __name__ == '__main__':
    main()
