#!/usr/bin/env bash
# Runs the delivered TINTARY.EXE in DOSBox and the same program file on the
# Linux model with the same keys, and compares every screen they show
# (characters, attributes, cursor) and the program file each saved.
#
#   tests/dos/viewer_compare.sh DOS_BUILD MODEL_SCREENS MACHINE ADAPTER WORK
#
# MACHINE is DOSBox's (vgaonly, ega, cga, hercules), ADAPTER the model's
# (VGA, EGA, CGA, MDA). The keys answer the colour question, page, find,
# step through hits, change colours and hues, show the help, jump to the
# end and back, find a line of the contents, set and use a bookmark, switch
# the rows twice (43 or 50 on an EGA or VGA, a refusal elsewhere) and quit.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dos_build="$(realpath "$1")" model="$(realpath "$2")" machine=$3 adapter=$4
work="$(realpath -m "$5")"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
cp "$dos_build/TINTARY.EXE" "$dos_build/TINTARY.DOC" .
cp TINTARY.EXE MODEL.EXE
python3 "$here/key_words.py" KEYS.BIN "'y'" PgDn PgDn Down "'f'" "'chapter'" Enter "'n'" "'n'" "'p'" \
  F1 F2 "'h'" "'h'" "'?'" Esc End Home "'l'" Enter AltL Right "'<'" "'b'" PgDn PgDn "'j'" "'t'" \
  "'r'" PgDn "'r'" "'q'"
rc=0
"$here/../../tools/dosbox-run.sh" --machine "$machine" --keys KEYS.BIN --screens SCREENS.BIN . \
  TINTARY.EXE TINTARY.DOC > /dev/null || rc=$?
[ "$rc" -eq 0 ] || { echo "TINTARY.EXE ended with exit code $rc"; exit 1; }
"$model" "$adapter" MODEL.EXE KEYS.BIN MODEL.BIN TINTARY.DOC
python3 "$here/compare_screens.py" SCREENS.BIN MODEL.BIN
cmp TINTARY.EXE MODEL.EXE
cmp -s TINTARY.EXE "$dos_build/TINTARY.EXE" && { echo "the colour changes were not saved"; exit 1; }
echo "the same program file saved"
