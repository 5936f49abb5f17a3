#!/usr/bin/env python3
"""Bytes a viewer sends to its terminal per key, beside less on the same file.

Runs each program in a pseudo-terminal of the given size, waits until the
first screen is drawn, then presses Down, Up and PgDn one at a time, waiting
for the output to settle after each, and counts the bytes that each key
brought. Prints a table of the mean bytes per key and the ratio to less.

    bench/terminal_bytes.py build/tintary                 # 80x25, xterm-256color
    bench/terminal_bytes.py build/tintary --term tmux-256color --rows 40 --columns 120

A figure for a report, not a test: nothing is asserted.
"""
import argparse
import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

# What a terminal sends for each key: in normal cursor mode, and in the
# keypad-transmit mode that less switches on.
KEYS = {
    "Down": (b"\x1b[B", b"\x1bOB"),
    "Up": (b"\x1b[A", b"\x1bOA"),
    "PgDn": (b"\x1b[6~", b"\x1b[6~"),
}


def sample_file(path, lines):
    """Lines of different lengths, as prose or code has them."""
    words = "the quick brown fox jumps over a lazy dog while tintaray pages through text".split()
    with open(path, "w") as f:
        for n in range(lines):
            count = 3 + (n * 7) % 12
            text = " ".join(words[(n + k) % len(words)] for k in range(count))
            f.write(f"{n + 1:5} {text}\n")


class PtyProgram:
    def __init__(self, argv, rows, columns, term, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        env = {k: v for k, v in os.environ.items() if not k.startswith("LESS")}
        env.update(TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        self.process = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=slave, cwd=cwd, env=env,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.keypad = False

    def read_until_quiet(self, quiet=0.25, limit=10.0):
        data = b""
        start = time.monotonic()
        while time.monotonic() - start < limit:
            ready, _, _ = select.select([self.master], [], [], quiet)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
        if b"\x1b[?1h" in data:
            self.keypad = True
        return data

    def press(self, key):
        normal, keypad = KEYS[key]
        os.write(self.master, keypad if self.keypad else normal)
        return len(self.read_until_quiet())

    def finish(self):
        try:
            os.write(self.master, b"q")
            self.process.wait(timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        os.close(self.master)


def measure(argv, rows, columns, term, cwd, presses):
    program = PtyProgram(argv, rows, columns, term, cwd)
    first = program.read_until_quiet(quiet=0.5)
    if b"color monitor" in first:
        os.write(program.master, b"y")
        program.read_until_quiet(quiet=0.5)
    figures = {}
    # Down first from the top, Up back again, then pages down.
    for key in ("Down", "Up", "PgDn"):
        counts = [program.press(key) for _ in range(presses)]
        figures[key] = sum(counts) / len(counts)
    program.finish()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("viewer")
    parser.add_argument("--term", default="xterm-256color")
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--presses", type=int, default=20)
    parser.add_argument("--file", help="the text file to page (default: 2,000 generated lines)")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        # A copy of the viewer, so that its saved settings stay in the copy.
        viewer = os.path.join(folder, "tintary")
        shutil.copy2(args.viewer, viewer)
        text = args.file or os.path.join(folder, "sample.txt")
        if not args.file:
            sample_file(text, 2000)
        text = os.path.abspath(text)
        ours = measure([viewer, text], args.rows, args.columns, args.term, folder, args.presses)
        less = measure(["less", text], args.rows, args.columns, args.term, folder, args.presses)
    print(f"{args.columns}x{args.rows}, TERM={args.term}, mean bytes per key over {args.presses} presses")
    print(f"{'key':6} {'tintary':>9} {'less':>9} {'ratio':>7}")
    for key in ("Down", "Up", "PgDn"):
        ratio = ours[key] / less[key] if less[key] else float("inf")
        print(f"{key:6} {ours[key]:9.1f} {less[key]:9.1f} {ratio:7.2f}")


if __name__ == "__main__":
    sys.exit(main())
