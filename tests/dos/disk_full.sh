#!/usr/bin/env bash
# The customizer's output on a full disk: DOSBox 0.74 does not hold its
# drives to a free size, so the drive is a small tmpfs of its own, which
# needs root and a mount that is allowed (exit code 77, skipped, else).
# The run ends with the output message and exit code 1, and leaves neither
# the new viewer nor its temporary file behind.
#
#   tests/dos/disk_full.sh DOS_BUILD WORK
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dos_build="$(realpath "$1")" work="$(realpath -m "$2")"
rm -rf "$work"
mkdir -p "$work"
[ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=160k tmpfs "$work" 2> /dev/null || { echo "skipped: no tmpfs mount"; exit 77; }
trap 'umount "$work"' EXIT
cp "$dos_build/TINTKIT.EXE" "$dos_build/TINTARY.CUS" "$dos_build/TINTARY.SKL" "$work/"
python3 "$here/key_words.py" "$work/KEYS.BIN" "'YY'"
rc=0
"$here/../../tools/dosbox-run.sh" --keys KEYS.BIN "$work" TINTKIT.EXE TINTARY.CUS TINTARY.SKL NEW.EXE \
  > "$work/../disk-full.txt" || rc=$?
cat "$work/../disk-full.txt"
[ "$rc" -eq 1 ] || { echo "FAILED: exit code $rc"; exit 1; }
grep -q "Output Tintaray file could not be created/written to!" "$work/../disk-full.txt" ||
  { echo "FAILED: no output message"; exit 1; }
left=$(ls "$work" | grep -v -x -e TINTKIT.EXE -e TINTARY.CUS -e TINTARY.SKL -e KEYS.BIN \
  -e RUN.BAT -e OUT.TXT -e RC.TXT -e DOSBOX.LOG || true)
[ -z "$left" ] || { echo "FAILED: left behind: $left"; exit 1; }
echo "a full disk: the output message, exit code 1, nothing left behind"
