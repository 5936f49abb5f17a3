#!/usr/bin/env python3
"""key_words.py OUT TOKEN...: writes BIOS key words (two bytes each, low
first) for the DOS programs' key scripts and the model's. A token is a key
name (Esc Enter Back Up Down Left Right PgUp PgDn Home End F1..F10, Alt+A..
Alt+Z as AltA..AltZ) or 'text' in quotes, each character typed with its US
scan code."""
import sys

ROWS = ((0x02, "1234567890-="), (0x10, "qwertyuiop[]"), (0x1E, "asdfghjkl;'`"), (0x2C, "zxcvbnm,./"))
SCAN = {ch: start + i for start, row in ROWS for i, ch in enumerate(row)}
SHIFTED = dict(zip('!@#$%^&*()_+{}:"~<>?', "1234567890-=[];'`,./"))
NAMES = {"Esc": 0x011B, "Enter": 0x1C0D, "Back": 0x0E08, "Up": 0x4800, "Down": 0x5000,
         "Left": 0x4B00, "Right": 0x4D00, "PgUp": 0x4900, "PgDn": 0x5100, "Home": 0x4700,
         "End": 0x4F00}
NAMES.update({f"F{n}": (0x3A + n) << 8 for n in range(1, 11)})
NAMES.update({f"Alt{ch.upper()}": SCAN[ch] << 8 for ch in "abcdefghijklmnopqrstuvwxyz"})


def typed(ch):
    if ch == " ":
        return 0x3920
    base = SHIFTED.get(ch, ch.lower())
    return SCAN.get(base, 0) << 8 | ord(ch)


def words(token):
    if token in NAMES:
        return [NAMES[token]]
    if len(token) >= 2 and token[0] == token[-1] == "'":
        return [typed(ch) for ch in token[1:-1]]
    raise SystemExit(f"key_words.py: unknown key {token}")


out = bytearray()
for token in sys.argv[2:]:
    for word in words(token):
        out += bytes([word & 0xFF, word >> 8])
open(sys.argv[1], "wb").write(out)
