#!/usr/bin/env python3
"""compare_screens.py DOS MODEL: compares two screen captures (records of
"S", rows, cursor row, column, start and end line, then rows x 80 cells of
character and attribute) screen by screen. Exit code 0 when they are the
same; else the first screen that differs is shown, rows that differ first."""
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


dos, model = screens(sys.argv[1]), screens(sys.argv[2])
for number, (a, b) in enumerate(zip(dos, model)):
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
print(f"{len(dos)} screens the same")
