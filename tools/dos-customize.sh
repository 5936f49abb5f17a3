#!/usr/bin/env bash
# Makes a DOS viewer as a DOS user makes one: runs TINTKIT.EXE in DOSBox on a
# customization file and a skeleton and answers Y at its question.
#
#   tools/dos-customize.sh TINTKIT.EXE CUSTOMIZATION SKELETON NEW-VIEWER
#
# The run takes place in a fresh folder beside NEW-VIEWER; the console
# transcript is left in NEW-VIEWER.log. Exit code: the customizer's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -eq 4 ] || { sed -n '2,8p' "$0" >&2; exit 2; }
output="$(realpath -m "$4")"
folder="$(dirname "$output")/customize.run"
rm -rf "$folder"
mkdir -p "$folder"
cp "$1" "$folder/TINTKIT.EXE"
cp "$2" "$folder/INPUT.CUS"
cp "$3" "$folder/INPUT.SKL"
printf 'Y\x15' > "$folder/ANSWERS.KEY"   # the key word of Y: scan code 15h
rc=0
"$here/dosbox-run.sh" --keys ANSWERS.KEY "$folder" TINTKIT.EXE INPUT.CUS INPUT.SKL OUTPUT.EXE \
  > "$output.log" || rc=$?
if [ "$rc" -eq 0 ]; then
  cp "$folder/OUTPUT.EXE" "$output"
else
  cat "$output.log" >&2
fi
rm -rf "$folder"
exit "$rc"
