#!/usr/bin/env python3
"""patch_program.py WHAT PROGRAM MAP OUT: writes a copy of a DOS program
(an MZ file with a 512-byte header, MAP its linker map) with one part of its
unreal-mode start-up taken out, for tests that show what that part is for:

  no-unreal   enter_unreal_mode returns at once, wherever it is called
  no-reentry  the BIOS and DOS calls (real_int10, real_int16, real_int21)
              no longer enter unreal mode again; the fault handler stays
"""
import re
import sys

HEADER_BYTES = 512


def symbol(map_text, name):
    found = re.search(rf"^\s+0x([0-9a-f]+)\s+{name}$", map_text, re.M)
    if not found:
        sys.exit(f"{name} is not in the map")
    return int(found.group(1), 16)


what, program, map_file, out = sys.argv[1:]
data = bytearray(open(program, "rb").read())
map_text = open(map_file).read()
unreal = symbol(map_text, "enter_unreal_mode")
if data[HEADER_BYTES + unreal:HEADER_BYTES + unreal + 2] != b"\x1e\x06":
    sys.exit("enter_unreal_mode does not start with push ds, push es")
if what == "no-unreal":
    data[HEADER_BYTES + unreal] = 0xC3  # ret
elif what == "no-reentry":
    calls = []
    for name in ("real_int10", "real_int16", "real_int21"):
        start = symbol(map_text, name)
        for at in range(start, start + 128):  # near calls: E8 and a 16-bit displacement
            if data[HEADER_BYTES + at] == 0xE8:
                displacement = int.from_bytes(data[HEADER_BYTES + at + 1:HEADER_BYTES + at + 3], "little")
                if (at + 3 + displacement) & 0xFFFF == unreal:
                    calls.append(at)
                    break
    if len(calls) != 3:
        sys.exit(f"found {len(calls)} calls of enter_unreal_mode in the BIOS and DOS calls, not 3")
    for at in calls:
        data[HEADER_BYTES + at:HEADER_BYTES + at + 3] = b"\x90\x90\x90"
else:
    sys.exit(f"unknown patch {what}")
open(out, "wb").write(data)
