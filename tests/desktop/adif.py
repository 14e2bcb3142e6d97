#!/usr/bin/env python3
"""An ADIF (.adi) reader for the desktop scenarios, written from the ADIF
definition alone and sharing nothing with the program's writer.

  adif.py [--encoding ENC] [--count bytes|characters] [--strict] FILE

A file that does not start with "<" has a header: the text before "<EOH>".
A field is "<NAME:LENGTH>" or "<NAME:LENGTH:TYPE>" followed by exactly LENGTH
bytes of data (ADIF's own rule), or LENGTH characters with --count
characters, for files whose writer counts characters of the decoded text.
Names, "<EOH>" and "<EOR>" are read in any case; a record ends at "<EOR>";
what stands between fields is ignored, except with --strict, where anything
but white space there fails the file (a writer that parts its fields with
blanks leaves nothing else: such text means a length was counted wrong).

Prints the header's lines ("header LINE"), then one line per field: the
record's number from 1, the name in upper case and the value, with "\\",
CR and LF written as \\\\, \\r and \\n. Exit status 1, saying why, when the
file cannot be read that way: bytes not in the encoding (default UTF-8), a
tag without its end, a length that is no number, a value that runs past the
end of the file or ends inside a character, a field after the last <EOR>.
"""
import argparse
import sys


class Malformed(Exception):
    pass


def escape(text):
    return text.replace('\\', '\\\\').replace('\r', '\\r').replace('\n', '\\n')


def decode(data, encoding, where):
    try:
        return data.decode(encoding)
    except UnicodeDecodeError as error:
        raise Malformed(f'{where}: not {encoding} ({error.reason} at byte {error.start})')


def read(data, encoding, count, strict):
    """(header lines, records); each record a list of (NAME, value)."""
    # With characters counted the text is decoded first and walked by
    # character; with bytes, the data is walked by byte and each value
    # decoded alone, so that a value cut inside a character shows.
    text = decode(data, encoding, 'file') if count == 'characters' else data
    lt, gt, colon = ('<', '>', ':') if count == 'characters' else (b'<', b'>', b':')

    def as_str(piece, where):
        return piece if count == 'characters' else decode(piece, encoding, where)

    header = []
    at = 0
    if not text.startswith(lt):
        end = text.upper().find(lt + ('EOH' if count == 'characters' else b'EOH') + gt)
        if end < 0:
            raise Malformed('a header without <EOH>')
        header = [line for line in as_str(text[:end], 'header').splitlines() if line.strip()]
        at = end + 5
    records, fields = [], []
    while True:
        start = text.find(lt, at)
        stray = text[at:len(text) if start < 0 else start]
        if strict and as_str(stray, 'between fields').strip():
            raise Malformed(f'text between fields at {at}: "{escape(as_str(stray, "stray"))}"')
        if start < 0:
            break
        end = text.find(gt, start)
        if end < 0:
            raise Malformed(f'a tag without ">" at {start}')
        parts = as_str(text[start + 1:end], 'tag').split(':')
        name = parts[0].strip().upper()
        at = end + 1
        if len(parts) == 1:
            if name == 'EOR':
                records.append(fields)
                fields = []
            elif name != 'EOH':
                raise Malformed(f'a tag "<{parts[0]}>" without a length at {start}')
            continue
        length = parts[1].strip()
        if not length.isdigit() or not length.isascii():
            raise Malformed(f'{name}: the length "{parts[1]}" is no number')
        value = text[at:at + int(length)]
        if len(value) < int(length):
            raise Malformed(f'{name}: {length} {count} run past the end of the file')
        fields.append((name, as_str(value, name)))
        at += int(length)
    if fields:
        raise Malformed(f'{len(fields)} fields after the last <EOR>')
    return header, records


def main():
    parser = argparse.ArgumentParser(
        usage='adif.py [--encoding ENC] [--count bytes|characters] [--strict] FILE')
    parser.add_argument('--encoding', default='utf-8')
    parser.add_argument('--count', choices=('bytes', 'characters'), default='bytes')
    parser.add_argument('--strict', action='store_true')
    parser.add_argument('file')
    args = parser.parse_args()
    with open(args.file, 'rb') as f:
        data = f.read()
    try:
        header, records = read(data, args.encoding, args.count, args.strict)
    except Malformed as problem:
        sys.exit(f'adif.py: {args.file}: {problem}')
    out = [f'header {escape(line)}' for line in header]
    for number, fields in enumerate(records, 1):
        out += [f'{number} {name} {escape(value)}' for name, value in fields]
    sys.stdout.write(''.join(line + '\n' for line in out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
