#!/usr/bin/env bash
# Runs TINTKIT.EXE in DOSBox and the Linux tintkit on the same customization
# files, skeletons and answers, and compares their console transcripts, exit
# codes and output files byte for byte: a success on an ELF and on an MZ
# skeleton, an existing output replaced or kept, and each class of failure.
#
#   tests/dos/tintkit_compare.sh DOS_BUILD LINUX_TINTKIT MAKE_SKELETON WORK
#
# Every case runs in a folder of its own under WORK, all at once.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tools="$here/../../tools"
dos_build="$(realpath "$1")" tintkit="$(realpath "$2")" make_skeleton="$(realpath "$3")"
work="$(realpath -m "$4")"
rm -rf "$work"
mkdir -p "$work/inputs"
inputs="$work/inputs"
cus="$dos_build/TINTARY.CUS"

# Inputs: a minimal ELF skeleton (a bare 64-bit ELF header, so that it fits
# a DOS machine's memory), the DOS skeleton, hostile customization files and
# hostile skeletons.
python3 - "$inputs" "$cus" <<'PY'
import sys, struct
inputs, cus = sys.argv[1], open(sys.argv[2], "rb").read()
elf = b"\x7fELF\x02\x01\x01" + bytes(9) + struct.pack("<HHIQQQIHHHHHH", 2, 62, 1, 0, 0, 0, 0, 64, 56, 0, 64, 0, 0)
open(f"{inputs}/TINY.ELF", "wb").write(elf)
lines = cus.split(b"\r\n")
def changed(old, new):
    return cus.replace(old, new, 1)
cases = {
    "HUE.CUS": changed(b">HU: 2", b">HU: 7"),
    "TABS.CUS": changed(b">TS: 8", b">TS: 31"),
    "COLOURS.CUS": changed(b">DC: N/W+,W+/C,C+/N", b">DC: N/W+,Q/C"),
    "PATTERN.CUS": changed(b"B/N NNYYYNNY G1", b"B/N NNYYYNNQ G1"),
    "QUOTES.CUS": changed(b'"warning:"', b'"warning:'),
    "SHORT.CUS": b"\r\n".join(lines[: len(lines) // 3]) + b"\r\n",
    "EMPTY.CUS": b"",
    "LONG.CUS": changed(b">DF: TINTARY.DOC", b">DF: " + b"X" * 300),
}
for name, text in cases.items():
    open(f"{inputs}/{name}", "wb").write(text)
open(f"{inputs}/NOTSKEL.SKL", "wb").write(b"MZ" + bytes(2000))
open(f"{inputs}/NOMARKS.SKL", "wb").write(b"TKLF" + bytes(2000))
PY
"$make_skeleton" "$inputs/TINY.ELF" "$inputs/ELF.SKL" >/dev/null
cp "$dos_build/TINTARY.SKL" "$inputs/MZ.SKL"
cp "$cus" "$inputs/GOOD.CUS"

# name | answers | arguments | a file standing under the output name first
cases=(
  "usage||"
  "elf|Y|GOOD.CUS ELF.SKL NEW.EXE"
  "mz|Y|GOOD.CUS MZ.SKL NEW.EXE"
  "replace|YY|GOOD.CUS MZ.SKL NEW.EXE|NEW.EXE"
  "keep|YN|GOOD.CUS MZ.SKL NEW.EXE|NEW.EXE"
  "declined|N|GOOD.CUS MZ.SKL NEW.EXE"
  "missing|Y|ABSENT.CUS MZ.SKL NEW.EXE"
  "noskeleton|Y|GOOD.CUS ABSENT.SKL NEW.EXE"
  "notskeleton|Y|GOOD.CUS NOTSKEL.SKL NEW.EXE"
  "nomarkers|Y|GOOD.CUS NOMARKS.SKL NEW.EXE"
  "hue|Y|HUE.CUS MZ.SKL NEW.EXE"
  "tabs|Y|TABS.CUS MZ.SKL NEW.EXE"
  "colours|Y|COLOURS.CUS MZ.SKL NEW.EXE"
  "pattern|Y|PATTERN.CUS MZ.SKL NEW.EXE"
  "quotes|Y|QUOTES.CUS MZ.SKL NEW.EXE"
  "short|Y|SHORT.CUS MZ.SKL NEW.EXE"
  "empty|Y|EMPTY.CUS MZ.SKL NEW.EXE"
  "long|Y|LONG.CUS MZ.SKL NEW.EXE"
)

# One case: the same folder contents for both programs, then the results.
run_case() {
  local name=$1 answers=$2 arguments=$3 standing=$4
  local dos="$work/$name/dos" linux="$work/$name/linux"
  for side in "$dos" "$linux"; do
    mkdir -p "$side"
    cp "$inputs"/*.CUS "$inputs"/*.SKL "$side/"
    [ -z "$standing" ] || printf 'an older file\r\n' > "$side/$standing"
  done
  cp "$dos_build/TINTKIT.EXE" "$dos/"
  python3 "$here/key_words.py" "$dos/ANSWERS.KEY" ${answers:+"'$answers'"}
  local dos_rc=0 linux_rc=0
  "$tools/dosbox-run.sh" --keys ANSWERS.KEY "$dos" TINTKIT.EXE $arguments > "$work/$name/dos.txt" || dos_rc=$?
  (cd "$linux" && printf '%s' "$answers" | "$tintkit" $arguments > "$work/$name/linux.txt") || linux_rc=$?
  local verdict=same
  [ "$dos_rc" = "$linux_rc" ] || verdict="exit codes differ: DOS $dos_rc, Linux $linux_rc"
  cmp -s "$work/$name/dos.txt" "$work/$name/linux.txt" || verdict="console transcripts differ"
  if [ -e "$linux/NEW.EXE" ] || [ -e "$dos/NEW.EXE" ]; then
    cmp -s "$linux/NEW.EXE" "$dos/NEW.EXE" || verdict="output files differ"
  fi
  echo "$verdict" > "$work/$name/verdict"
}

for case in "${cases[@]}"; do
  IFS='|' read -r name answers arguments standing <<< "$case"
  run_case "$name" "$answers" "$arguments" "${standing:-}" &
done
wait

failed=0
for case in "${cases[@]}"; do
  name=${case%%|*}
  verdict=$(cat "$work/$name/verdict" 2>/dev/null || echo "no verdict")
  printf '%-12s %s\n' "$name" "$verdict"
  if [ "$verdict" != same ]; then
    failed=1
    diff <(od -c "$work/$name/dos.txt") <(od -c "$work/$name/linux.txt") | head -20 || true
  fi
done
exit "$failed"
