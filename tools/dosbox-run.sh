#!/usr/bin/env bash
# Runs one DOS command line in headless DOSBox, with FOLDER as drive C: and
# the current folder:
#
#   tools/dosbox-run.sh [options] FOLDER PROGRAM [ARGUMENTS...]
#     --machine M     vgaonly (default), ega, cga or hercules
#     --keys FILE     key words to type, one per wait (FILE in FOLDER)
#     --screens FILE  the screen at every wait is appended to FILE
#     --read-only     FOLDER is mounted as a CD-ROM: a drive that refuses writes
#
# Standard output of the program goes to FOLDER/OUT.TXT, which is printed;
# the exit code is the program's (DOSBox has none of its own, so RUN.BAT
# writes it to RC.TXT through IF ERRORLEVEL); 125 when DOSBox failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
machine=vgaonly keys="" screens="" read_only=""
while [ $# -gt 0 ]; do
  case "$1" in
    --machine) machine=$2; shift 2 ;;
    --keys) keys=$2; shift 2 ;;
    --screens) screens=$2; shift 2 ;;
    --read-only) read_only=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n '2,13p' "$0" >&2; exit 2; }
folder="$(cd "$1" && pwd)"
shift
# A read-only drive cannot take RUN.BAT or the results: they go to a second
# drive D:, and the program still runs in C:.
work="$folder"
if [ -n "$read_only" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
# The key script and the captured screens live on the writable drive D:.
keys_at=$keys screens_at=$screens
if [ -n "$read_only" ]; then
  [ -z "$keys" ] || { cp "$folder/$keys" "$work/"; keys_at="D:\\$keys"; }
  [ -z "$screens" ] || screens_at="D:\\$screens"
fi
{
  printf '@echo off\r\ncls\r\n'   # the screen starts blank, as the model's does
  [ -n "$keys" ] && printf 'set TINTKEYS=%s\r\n' "$keys_at"
  [ -n "$screens" ] && printf 'set TINTSCRN=%s\r\n' "$screens_at"
  printf '%s > D:\\OUT.TXT\r\n' "$*"
  for code in $(seq 255 -1 0); do printf 'if errorlevel %d goto e%d\r\n' "$code" "$code"; done
  for code in $(seq 255 -1 0); do printf ':e%d\r\necho %d> D:\\RC.TXT\r\ngoto end\r\n' "$code" "$code"; done
  printf ':end\r\n'
} > "$work/RUN.BAT"
rm -f "$work/OUT.TXT" "$work/RC.TXT"
mount_c="mount c \"$folder\""
[ -n "$read_only" ] && mount_c="$mount_c -t cdrom"
conf="$(mktemp)"
sed "s/^machine=.*/machine=$machine/" "$here/../tests/dos/dosbox.conf" > "$conf"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -noconsole -conf "$conf" \
  -c "$mount_c" -c "mount d \"$work\"" -c "c:" -c "call D:\\RUN.BAT" -c "exit" \
  > "$work/DOSBOX.LOG" 2>&1 || true
rm -f "$conf"
[ -f "$work/RC.TXT" ] || { echo "DOSBox gave no exit code; its log:" >&2; cat "$work/DOSBOX.LOG" >&2; exit 125; }
[ -z "$read_only" ] || [ -z "$screens" ] || cp "$work/$screens" "$folder/$screens" 2>/dev/null || true
cat "$work/OUT.TXT" 2>/dev/null || true
rc=$(tr -d '\r\n ' < "$work/RC.TXT")
exit "$rc"
