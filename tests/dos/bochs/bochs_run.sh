#!/usr/bin/env bash
# Boots the emulated PC once, headless, and reads drive B: back:
#
#   tests/dos/bochs/bochs_run.sh BOOT_IMAGE FOLDER RUN [IPS]
#
# BOOT_IMAGE is a FreeDOS floppy as make_boot.sh makes it (a copy is used);
# FOLDER's files go on a fresh drive B:, whose B:\RUN.BAT the boot runs;
# after power-off drive B: comes back to RUN/out and the emulator's log is
# RUN/bochs.log, what it drew on its text display RUN/display.out (terminal
# output, the first 4 MB). Exit code 0 once the PC powered itself off, 1 when it did
# not within the time limit (BOCHS_LIMIT seconds, default 240).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
boot="$(realpath "$1")" folder="$(realpath "$2")" run="$(realpath -m "$3")"
# The fewest instructions per emulated second the emulator takes: the
# BIOS's and DOS's waits end soonest, and the screens stay the same.
ips=${4:-1000000}
limit=${BOCHS_LIMIT:-240}
rm -rf "$run"
mkdir -p "$run/out"
cp "$boot" "$run/boot.img"
mkfs.fat -C "$run/data.img" 2880 > /dev/null
mcopy -s -i "$run/data.img" "$folder"/* ::
sed -e "s|@RUN@|$run|g" -e "s|@IPS@|$ips|g" "$here/bochsrc.in" > "$run/bochsrc"
# Debian's build starts at its debugger's prompt: the script goes on at once.
printf 'continue\nquit\n' > "$run/debugger.rc"

bochs_pid="" drain_pid=""
stop() {
  [ -z "$bochs_pid" ] || kill -KILL "$bochs_pid" 2> /dev/null || true
  [ -z "$drain_pid" ] || kill "$drain_pid" 2> /dev/null || true
}
trap stop EXIT
start=$(date +%s%N)
# The text display needs a terminal type; it draws on a pseudo-terminal of
# its own, which must be read, or the emulator stops when it fills.
(cd "$run" && TERM=xterm exec bochs -q -f bochsrc -rc debugger.rc < /dev/null > debugger.out 2> bochs.err) &
bochs_pid=$!
pts=""
for _ in $(seq 1 600); do
  pts=$(grep -o '/dev/pts/[0-9]*' "$run/bochs.err" 2> /dev/null | head -1 || true)
  [ -n "$pts" ] && break
  kill -0 "$bochs_pid" 2> /dev/null || break
  sleep 0.1
done
if [ -n "$pts" ]; then
  python3 -c '
import os, sys, tty
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
kept = open(sys.argv[2], "wb", buffering=0)
try:
    while data := os.read(fd, 65536):
        if kept.tell() < 4000000:
            kept.write(data)
except OSError:
    pass' "$pts" "$run/display.out" < /dev/null > /dev/null 2>&1 &
  drain_pid=$!
fi
# Stopped by a signal only when over time: the run itself powers off.
powered_off=1 why="it stopped"
deadline=$((start + limit * 1000000000))
while kill -0 "$bochs_pid" 2> /dev/null; do
  if [ "$(date +%s%N)" -gt "$deadline" ]; then
    powered_off=0 why="not within $limit s"
    kill -TERM "$bochs_pid" 2> /dev/null || true
    sleep 2
    break
  fi
  sleep 0.2
done
stop
wait "$bochs_pid" 2> /dev/null || true
bochs_pid=""
took=$((($(date +%s%N) - start) / 1000000))
mcopy -s -n -i "$run/data.img" '::*' "$run/out/" 2> /dev/null || true
# A fault loop logs a line per fault: keep the start and the end of a big log.
if [ "$(stat -c %s "$run/bochs.log" 2> /dev/null || echo 0)" -gt 10000000 ]; then
  { head -n 2000 "$run/bochs.log"; echo "[...]"; tail -n 200 "$run/bochs.log"; } > "$run/bochs.log.short"
  mv "$run/bochs.log.short" "$run/bochs.log"
fi
rm -f "$run/boot.img" "$run/data.img"
grep -q 'Shutdown port: shutdown requested' "$run/bochs.log" 2> /dev/null || powered_off=0
printf 'boot of %s: %d.%03d s, %s\n' "$(basename "$boot")" $((took / 1000)) $((took % 1000)) \
  "$([ "$powered_off" = 1 ] && echo 'powered off' || echo "no power-off: $why")"
[ "$powered_off" = 1 ] || tail -n 5 "$run/bochs.err" 2> /dev/null
[ "$powered_off" = 1 ]
