#!/usr/bin/env python3
"""Finds the six operating-mode buttons on a screenshot by their look.

Reads a binary grey map (import -window root -depth 8 -colorspace Gray pgm:-) on
standard input and prints
the screen points of the six buttons, one "X Y" line each, in the program's
mode order (PSK31, RTTY, PSK63, CW, Phone, PSK125): radio buttons in a grid
of three columns and two rows. Exit status 1 when no such grid is seen.
Widgets are not X windows, so the screen is the only view from outside that
follows the buttons wherever the layout puts them.
"""
import re
import sys


def read_pgm(data):
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P5' or int(fields[3]) != 255:
        sys.exit('mode_buttons: not an 8-bit binary grey map')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:pos + 1 + width * height]


# One row through a ring's middle: light, its left edge dark, 12 pixels,
# its right edge dark, light; matched where it starts, overlaps allowed.
ROW = re.compile(rb'(?=[\xd2-\xff].[\x00-\xbd].{12}[\x00-\xbd].[\xd2-\xff])', re.DOTALL)


def rings(width, height, grey):
    """Centres of round outlines 14 px across: dark on all four sides, light
    just outside."""
    found = []

    def at(x, y):
        return grey[y * width + x]

    for y in range(9, height - 9):
        row = grey[y * width:(y + 1) * width]
        for match in ROW.finditer(row):
            cx = match.start() + 8  # the centre lies between columns x + 6 and x + 7
            if (at(cx, y - 6) < 190 and at(cx, y + 7) < 190
                    and at(cx, y - 8) >= 210 and at(cx, y + 9) >= 210):
                found.append((cx, y))
    return found


def main():
    width, height, grey = read_pgm(sys.stdin.buffer.read())
    centres = set(rings(width, height, grey))
    for (x, y) in sorted(centres, key=lambda p: (p[1], p[0])):
        for dx in range(60, 100):
            for dy in range(16, 30):
                grid = [(x + c * dx, y + r * dy) for r in range(2) for c in range(3)]
                hits = []
                for gx, gy in grid:
                    near = [p for p in ((gx + a, gy + b) for a in (-1, 0, 1) for b in (-1, 0, 1))
                            if p in centres]
                    if not near:
                        break
                    hits.append(near[0])
                else:
                    for hx, hy in hits:
                        print(hx, hy)
                    return 0
    print('mode_buttons: no grid of six radio buttons on the screen', file=sys.stderr)
    return 1


if __name__ == '__main__':
    sys.exit(main())
