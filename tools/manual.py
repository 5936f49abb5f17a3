#!/usr/bin/env python3
"""Keeps delivered/TINTARY.DOC in shape.

The manual is a code page 437 file with CR LF line ends. Edit it through a
UTF-8 copy:

    tools/manual.py export delivered/TINTARY.DOC > /tmp/manual.txt
    ... edit /tmp/manual.txt ...
    tools/manual.py import /tmp/manual.txt delivered/TINTARY.DOC

export writes the UTF-8 copy, with LF lines, to standard output or to a
file named after the manual (so the build makes TINTARY.TXT). import
encodes the text as code page 437 with CR LF, fills in the line numbers of
the table of contents, and runs the checks; check runs the checks alone. The checks: CR LF on every line, at most 79 columns (the
delivered viewer starts its text in the second screen column), no control
characters, and every contents line found by the viewer's L command on the
heading it names, after the contents.
"""
import re
import sys

MAX_COLUMNS = 79
# The one control character the manual uses, as the glyph the viewer shows:
# the diamonds of the title line. (No others: the file stays readable with
# cat and less, where control bytes act on the terminal.)
GLYPHS = {0x04: '\u2666'}
LEADER_WIDTH = 75          # the dot leader ends here; the line number follows


def l_command_text(line: bytes) -> bytes:
    """The text the L command searches for when this line is the top line:
    leading blanks skipped, a dot leader and what follows it cut off,
    trailing spaces removed."""
    text = line.lstrip(b' \t')
    for i, c in enumerate(text):
        if c != ord('.'):
            continue
        if text[i + 1:i + 2] == b'.' or text[i + 1:i + 3] == b' .':
            text = text[:i]
            break
    return text.rstrip(b' ')[:79]


def fold(data: bytes) -> bytes:
    return data.lower()      # bytes.lower() folds A to Z only, as the viewer


def is_contents_line(line: bytes) -> bool:
    return re.match(rb'^ +\d\.(\d+)? .* \.\.+ +(\d+|@@)$', line) is not None


def is_heading(line: bytes) -> bool:
    return re.match(rb'^\d\.(\d+)? [A-Za-z]', line) is not None


def find_after(lines, index, text):
    """The line number (0-based) that the L command reaches from line index."""
    needle = fold(text)
    for n in range(index + 1, len(lines)):
        if needle in fold(lines[n]):
            return n
    return None


def fill_contents(lines):
    errors = []
    numbers = {}
    first_heading = next((i for i, l in enumerate(lines) if is_heading(l)), len(lines))
    for i, line in enumerate(lines[:first_heading]):
        if not is_contents_line(line):
            continue
        text = l_command_text(line)
        hit = find_after(lines, i, text)
        if hit is None:
            errors.append('line %d: L finds nothing for %r' % (i + 1, text))
            continue
        if not (is_heading(lines[hit]) and fold(lines[hit]).startswith(fold(text))):
            errors.append('line %d: L stops on line %d, not a heading: %r'
                          % (i + 1, hit + 1, lines[hit]))
        numbers[text] = b'%d' % (hit + 1)
        lines[i] = contents_line(line, text, numbers[text], LEADER_WIDTH)
    # A contents line quoted later in the text, as an example, shows the
    # same number as the real one.
    for i in range(first_heading, len(lines)):
        text = l_command_text(lines[i])
        if is_contents_line(lines[i]) and text in numbers:
            width = len(lines[i]) - len(lines[i].split(b' ')[-1]) - 1
            lines[i] = contents_line(lines[i], text, numbers[text], width)
    return errors


def contents_line(line, text, number, leader_end):
    head = line[:line.index(text) + len(text)] + b' '
    width = MAX_COLUMNS - LEADER_WIDTH - 1
    # A number wider than the column (line 1000 on) shortens its leader.
    leader_end -= max(0, len(number) - width)
    return head + b'.' * (leader_end - len(head)) + b' ' + number.rjust(width)


def check(data: bytes):
    errors = []
    if not data.endswith(b'\r\n'):
        errors.append('the last line has no CR LF')
    body = data[:-2] if data.endswith(b'\r\n') else data
    lines = body.split(b'\r\n')
    for n, line in enumerate(lines, 1):
        if b'\r' in line or b'\n' in line:
            errors.append('line %d: a lone CR or LF' % n)
        if len(line) > MAX_COLUMNS:
            errors.append('line %d: %d columns' % (n, len(line)))
        if any((c < 0x20 and c not in GLYPHS) or c == 0x7F for c in line):
            errors.append('line %d: a control character' % n)
        # The key-name pattern colours a "<" and the non-blank characters
        # after it, so a key name must be followed by a blank.
        for key in re.findall(rb'<[A-Za-z][^ <>]*>[^ ]', line):
            errors.append('line %d: %r: a key name needs a blank after it'
                          % (n, key.decode('cp437')))
    copy = list(lines)
    errors += fill_contents(copy)
    if copy != lines:
        errors.append('the contents line numbers are out of date (run import)')
    return errors


def main(argv):
    if len(argv) in (3, 4) and argv[1] == 'export':
        data = open(argv[2], 'rb').read()
        text = data.decode('cp437')
        for code, glyph in GLYPHS.items():
            text = text.replace(chr(code), glyph)
        text = text.replace('\r\n', '\n')
        if len(argv) == 4:
            open(argv[3], 'w', encoding='utf-8').write(text)
        else:
            sys.stdout.buffer.write(text.encode('utf-8'))
        return 0
    if len(argv) == 4 and argv[1] == 'import':
        text = open(argv[2], encoding='utf-8').read()
        for code, glyph in GLYPHS.items():
            text = text.replace(glyph, chr(code))
        lines = [l.encode('cp437') for l in text.rstrip('\n').split('\n')]
        errors = fill_contents(lines)
        data = b'\r\n'.join(lines) + b'\r\n'
        errors += check(data)
        open(argv[3], 'wb').write(data)
    elif len(argv) == 3 and argv[1] == 'check':
        errors = check(open(argv[2], 'rb').read())
    else:
        sys.stderr.write(__doc__)
        return 2
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
