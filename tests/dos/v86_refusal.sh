#!/usr/bin/env bash
# Both DOS programs, started in virtual-8086 mode (under V86RUN.COM, a
# minimal monitor standing in for EMM386), refuse with their message and
# exit code 1 before they touch anything.
#
#   tests/dos/v86_refusal.sh DOS_BUILD WORK
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dos_build="$(realpath "$1")" work="$(realpath -m "$2")"
rm -rf "$work"
mkdir -p "$work"
nasm -f bin "$here/v86run.asm" -o "$work/V86RUN.COM"
cp "$dos_build/TINTARY.EXE" "$dos_build/TINTKIT.EXE" "$dos_build/TINTARY.DOC" "$work/"
printf 'This program runs in real mode only: start it from plain DOS,\r\nwithout EMM386 or another memory manager, not in a Windows DOS box.\r\n' \
  > "$work/EXPECTED.TXT"
failed=0
for program in "TINTARY.EXE TINTARY.DOC" "TINTKIT.EXE"; do
  rc=0
  "$here/../../tools/dosbox-run.sh" "$work" V86RUN.COM $program > "$work/said.txt" || rc=$?
  if [ "$rc" -ne 1 ] || ! cmp -s "$work/said.txt" "$work/EXPECTED.TXT"; then
    echo "FAILED: $program in virtual-8086 mode: exit code $rc, said:"
    cat "$work/said.txt"
    failed=1
  else
    echo "${program%% *} in virtual-8086 mode: refused, exit code 1"
  fi
done
exit "$failed"
