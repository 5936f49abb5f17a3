#!/usr/bin/env bash
# Bad input and hostile places for the DOS programs, in headless DOSBox:
#   - the viewer's save on exit on a write-protected drive is silent and
#     leaves the program file as it was;
#   - the customizer's output on a write-protected drive fails with its
#     message and exit code 1, and an older file of that name stays whole;
#   - a large text file (377,332 lines, 4.8 MB) opens and pages, and End
#     reaches its last line.
#
#   tests/dos/bad_input.sh DOS_BUILD WORK
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
run="$here/../../tools/dosbox-run.sh"
dos_build="$(realpath "$1")" work="$(realpath -m "$2")"
rm -rf "$work"
fail() { echo "FAILED: $*"; touch "$work/FAILED"; }

# Screen n of a capture, as text rows.
screen_text() {
  python3 - "$1" "$2" <<'PY'
import sys
data, want, at, n = open(sys.argv[1], "rb").read(), int(sys.argv[2]), 0, 0
while at < len(data):
    rows = data[at + 1]
    if n == want or (want < 0 and at + 6 + rows * 160 >= len(data)):
        cells = data[at + 6:at + 6 + rows * 160]
        for r in range(rows):
            print(bytes(cells[r * 160:(r + 1) * 160:2]).decode("cp437"))
    at += 6 + rows * 160
    n += 1
PY
}

save_on_read_only_drive() {
  local folder="$work/save"
  mkdir -p "$folder"
  cp "$dos_build/TINTARY.EXE" "$dos_build/TINTARY.DOC" "$folder/"
  python3 "$here/key_words.py" "$folder/KEYS.BIN" "'y'" F1 "'q'"
  local rc=0
  "$run" --read-only --keys KEYS.BIN "$folder" TINTARY.EXE TINTARY.DOC > /dev/null || rc=$?
  [ "$rc" -eq 0 ] || fail "the viewer on a write-protected drive ended with $rc"
  cmp -s "$folder/TINTARY.EXE" "$dos_build/TINTARY.EXE" || fail "the write-protected program file changed"
  echo "save on a write-protected drive: silent, program file unchanged"
}

output_on_read_only_drive() {
  local folder="$work/output"
  mkdir -p "$folder"
  cp "$dos_build/TINTKIT.EXE" "$dos_build/TINTARY.CUS" "$dos_build/TINTARY.SKL" "$folder/"
  printf 'an older file\r\n' > "$folder/OLD.EXE"
  python3 "$here/key_words.py" "$folder/KEYS.BIN" "'YY'"
  for target in NEW.EXE OLD.EXE; do
    local rc=0
    "$run" --read-only --keys KEYS.BIN "$folder" TINTKIT.EXE TINTARY.CUS TINTARY.SKL "$target" \
      > "$folder/$target.txt" || rc=$?
    [ "$rc" -eq 1 ] || fail "the customizer's output $target on a write-protected drive ended with $rc"
    grep -q "Output Tintaray file could not be created/written to!" "$folder/$target.txt" ||
      fail "no output message for $target"
  done
  [ ! -e "$folder/NEW.EXE" ] || fail "a new file appeared on the write-protected drive"
  [ "$(od -c "$folder/OLD.EXE")" = "$(printf 'an older file\r\n' | od -c)" ] || fail "the older file changed"
  [ "$(ls "$folder" | wc -l)" -eq 7 ] || fail "a temporary file was left behind"
  echo "output on a write-protected drive: the message, exit code 1, the older file whole"
}

large_file() {
  local folder="$work/large"
  mkdir -p "$folder"
  cp "$dos_build/TINTARY.EXE" "$folder/"
  # 16,384 pages of 23 lines, and 500 lines more.
  python3 -c "
with open('$folder/LARGE.TXT', 'w', newline='') as f:
    f.writelines(f'line {n}\r\n' for n in range(1, 16384 * 23 + 501))"
  python3 "$here/key_words.py" "$folder/KEYS.BIN" "'n'" PgDn End PgUp "'q'"
  local rc=0
  "$run" --keys KEYS.BIN --screens SCREENS.BIN "$folder" TINTARY.EXE LARGE.TXT > /dev/null || rc=$?
  [ "$rc" -eq 0 ] || fail "the viewer on a large file ended with $rc"
  # grep reads every row: with pipefail, one that stopped at its first match
  # could leave the writer of the rows with a broken pipe.
  screen_text "$folder/SCREENS.BIN" 2 | grep '^ line 24 ' > /dev/null || fail "PgDn did not show the second page"
  screen_text "$folder/SCREENS.BIN" 3 | grep '^ line 377332 ' > /dev/null || fail "End did not reach line 377332"
  screen_text "$folder/SCREENS.BIN" 4 | grep '^ line 377293 ' > /dev/null || fail "PgUp from the end went wrong"
  echo "a large file: opens, pages, End at its last line"
}

mkdir -p "$work"
save_on_read_only_drive &
output_on_read_only_drive &
large_file &
wait
[ ! -e "$work/FAILED" ]
