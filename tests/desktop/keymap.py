#!/usr/bin/env python3
"""Gives characters keys of their own on the X display.

  keymap.py TEXT   every character of TEXT beyond ASCII that no key types
                   yet is put on a key that had no symbol, one a key

xdotool types a character the keymap lacks by mapping it onto a key for the
moment of the stroke; a busy program that reads the key after the mapping
is undone gets nothing. With a key of its own, the character is typed as a
letter is. The keys stay for the display's life. Exit status 1 when there
are not enough free keys or no display.
"""
import ctypes
import ctypes.util
import sys

NO_SYMBOL = 0


def keysym(ch):
    """X keysyms: Latin-1 as its code, the rest of Unicode above 0x1000000."""
    code = ord(ch)
    return code if code <= 0xFF else 0x1000000 + code


def main(args):
    if len(args) != 1:
        sys.exit(__doc__)
    x = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11') or 'libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    for name in ('XDisplayKeycodes', 'XSync', 'XCloseDisplay', 'XFree'):
        getattr(x, name).argtypes = [ctypes.c_void_p] + (
            [ctypes.POINTER(ctypes.c_int)] * 2 if name == 'XDisplayKeycodes' else
            [ctypes.c_int] if name == 'XSync' else [])
    display = x.XOpenDisplay(None)
    if not display:
        sys.exit('keymap.py: no display')
    low, high = ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    per = ctypes.c_int()
    table = x.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    rows = [[table[k * per.value + i] for i in range(per.value)] for k in range(count)]
    x.XFree(table)
    mapped = {sym for row in rows for sym in row}
    free = [low.value + k for k in range(count - 1, -1, -1) if not any(rows[k])]
    wanted = sorted({keysym(ch) for ch in args[0] if ord(ch) > 127} - mapped)
    if len(wanted) > len(free):
        sys.exit(f'keymap.py: {len(wanted)} characters, {len(free)} free keys')
    for code, sym in zip(free, wanted):
        # Lower and upper case alike: the character whatever the Shift.
        syms = (ctypes.c_ulong * 2)(sym, sym)
        x.XChangeKeyboardMapping(display, code, 2, syms, 1)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
