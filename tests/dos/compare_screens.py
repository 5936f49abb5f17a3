#!/usr/bin/env python3
"""compare_screens.py [--cursor-shape-apart] DOS MODEL: compares two screen
captures (records of "S", rows, cursor row, column, start and end line, then
rows x 80 cells of character and attribute) screen by screen. Exit code 0
when they are the same; else the first screen that differs is shown, rows
that differ first. --cursor-shape-apart leaves the cursor's start and end
line out of the comparison and reports how they differ: a video BIOS may
keep the cursor type it was given in another form."""
import collections
import sys


def screens(path):
    data = open(path, "rb").read()
    found, at = [], 0
    while at + 6 <= len(data):
        if data[at] != ord("S"):
            raise SystemExit(f"{path}: no screen record at byte {at}")
        size = 6 + data[at + 1] * 160
        found.append(data[at:at + size])
        at += size
    return found


def show(label, screen):
    rows = screen[1]
    print(f"{label}: {rows} rows, cursor {screen[2]},{screen[3]}, shape {screen[4]:02X}{screen[5]:02X}")


shape_apart = sys.argv[1] == "--cursor-shape-apart"
dos, model = screens(sys.argv[-2]), screens(sys.argv[-1])
shapes = collections.Counter()
for number, (a, b) in enumerate(zip(dos, model)):
    if shape_apart and a[4:6] != b[4:6]:
        shapes[(a[4:6].hex().upper(), b[4:6].hex().upper())] += 1
        a, b = a[:4] + b[4:6] + a[6:], b
    if a == b:
        continue
    print(f"screen {number} differs")
    show("  DOS  ", a)
    show("  model", b)
    for row in range(min(a[1], b[1])):
        cells_a, cells_b = a[6 + row * 160:6 + row * 160 + 160], b[6 + row * 160:6 + row * 160 + 160]
        if cells_a != cells_b:
            print(f"  row {row:2} DOS   {bytes(cells_a[0::2]).decode('cp437')!r}")
            print(f"         model {bytes(cells_b[0::2]).decode('cp437')!r}")
            print(f"         attributes DOS {cells_a[1::2].hex()}")
            print(f"                  model {cells_b[1::2].hex()}")
    sys.exit(1)
if len(dos) != len(model):
    print(f"DOS showed {len(dos)} screens, the model {len(model)}")
    sys.exit(1)
rows = collections.Counter(screen[1] for screen in dos)
print(f"{len(dos)} screens the same ({', '.join(f'{n} of {r} rows' for r, n in sorted(rows.items()))})"
      + (f"; cursor shape apart, it differs in " + ", ".join(f"{n} ({x} here, {y} in the model)"
                                                           for (x, y), n in shapes.items())
         if shapes else ""))
