#!/usr/bin/env bash
# One test case of the DOS programs on a strict PC: an emulated 386 whose
# real mode enforces 64 KB segment limits, booting FreeDOS. The programs run
# from drive B:, and what they leave there is compared with the Linux
# tintkit and with the viewer on the PC model, run here on the same files.
#
#   tests/dos/bochs/bochs_case.sh CASE BOOT FREEDOS_IMAGE DOS_BUILD TOOLS \
#       TINTKIT MODEL_SCREENS WORK
#
# CASE is kit, viewer, big, driver or nounreal; BOOT is himem (the floppy's
# own CONFIG.SYS, which loads HIMEM) or nohimem (no driver: every limit is
# 64 KB when a program starts). TOOLS holds the helper programs the build
# assembles. Every boot loads GPCATCH.COM first, so that a fault ends the
# program with exit code 13 instead of looping, and ends with both programs
# refusing to run under V86RUN.COM, in memory the programs have used.
# Exit code 77 when the FreeDOS floppy or the emulator is missing.
# BOCHS_IPS sets the emulated instructions per second (bochs_run.sh).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
case_name=$1 boot=$2 image=$3
dos_build="$(realpath "$4")" tools="$(realpath "$5")" tintkit="$(realpath "$6")" model="$(realpath "$7")"
work="$(realpath -m "$8")"
if [ ! -f "$image" ]; then
  echo "SKIPPED: no FreeDOS boot floppy at $image (the shared folder beside the checkout)"
  exit 77
fi
for program in bochs mcopy mkfs.fat; do
  command -v "$program" > /dev/null || { echo "SKIPPED: $program is not installed (tools/install-deps.sh)"; exit 77; }
done
[ -f /usr/share/bochs/BIOS-bochs-latest ] && [ -f /usr/share/vgabios/vgabios.bin ] ||
  { echo "SKIPPED: the emulator's BIOS images are missing (tools/install-deps.sh)"; exit 77; }

rm -rf "$work"
mkdir -p "$work/in"
in="$work/in" out="$work/run/out"
key_words() { python3 "$here/../key_words.py" "$@"; }
crlf() { sed 's/$/\r/'; }
failed=0
ok() { echo "ok: $*"; }
bad() { echo "FAILED: $*"; failed=1; }
same_file() { cmp -s "$1" "$2"; }
rc_of() { tr -d '\r' < "$out/RESULT.TXT" 2> /dev/null | awk -v step="$1" '$1 == step { print $4 }'; }
expect_rc() {  # STEP EXPECTED WHAT
  local rc
  rc=$(rc_of "$1")
  if [ "$rc" = "$2" ]; then ok "$3: exit code $rc"; else bad "$3: exit code ${rc:-missing}, not $2"; fi
}

# Texts for the viewer: MID.TXT passes 64 KB but fills less than the page
# index's first group of 256 pages; BIG.TXT fills two groups and more.
text_file() {  # NAME LINES
  python3 - "$1" "$2" <<'PY'
import random, sys
random.seed(int(sys.argv[2]))
words = "alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike".split()
lines = [f"LINE {n:05d}: " + " ".join(random.choice(words) for _ in range(random.randint(2, 10)))
         for n in range(1, int(sys.argv[2]) + 1)]
open(sys.argv[1], "wb").write(("\r\n".join(lines) + "\r\n").encode())
PY
}

# A viewer step: FOLDER of drive B: gets the viewer, the text and a key
# script; the same files go to a folder of the model's.
viewer_folder() {  # FOLDER TEXT KEYS... (PROGRAM=another viewer's file)
  local folder=$1 text=$2
  shift 2
  mkdir -p "$in/$folder" "$work/model/$folder"
  cp "${PROGRAM:-$dos_build/TINTARY.EXE}" "$in/$folder/TINTARY.EXE"
  cp "$text" "$in/$folder/"
  key_words "$in/$folder/KEYS.BIN" "$@"
  cp "$in/$folder"/* "$work/model/$folder/"
  cat >> "$work/RUN.BAT" <<BAT
cd \\$folder
set TINTKEYS=KEYS.BIN
set TINTSCRN=SCREENS.BIN
TINTARY.EXE $(basename "$text")
call A:\\RC.BAT $folder
set TINTKEYS=
set TINTSCRN=
cd \\
BAT
}
viewer_checks() {  # FOLDER TEXT
  local folder=$1 text=$2 said
  (cd "$work/model/$folder" && "$model" VGA TINTARY.EXE KEYS.BIN MODEL.BIN "$text" > /dev/null) ||
    bad "$folder: the model's run failed"
  expect_rc "$folder" 0 "$folder: TINTARY.EXE $text"
  if said=$(python3 "$here/../compare_screens.py" --cursor-shape-apart "$out/$folder/SCREENS.BIN" \
      "$work/model/$folder/MODEL.BIN"); then
    ok "$folder: $said"
  else
    bad "$folder: the screens differ from the model's"
    echo "$said"
  fi
  if same_file "$out/$folder/TINTARY.EXE" "$work/model/$folder/TINTARY.EXE"; then
    ok "$folder: the saved TINTARY.EXE is the model's"
  else
    bad "$folder: the saved TINTARY.EXE differs from the model's"
  fi
}
# The screens of FOLDER show TEXT somewhere: the viewer got that far.
screens_show() {  # FOLDER TEXT
  if python3 - "$out/$1/SCREENS.BIN" "$2" <<'PY'; then ok "$1: a screen shows \"$2\""; else bad "$1: no screen shows \"$2\""; fi
import sys
data, at, found = open(sys.argv[1], "rb").read(), 0, False
while at + 6 <= len(data):
    size = 6 + data[at + 1] * 160
    found |= sys.argv[2] in bytes(data[at + 6:at + size:2]).decode("cp437")
    at += size
sys.exit(0 if found else 1)
PY
}
# The large texts, each paged to its end, back, and searched for a line
# near its end from the top.
large_files() {
  text_file "$work/MID.TXT" 1600
  text_file "$work/BIG.TXT" 12000
  viewer_folder MID "$work/MID.TXT" "'y'" PgDn End Home "'f'" "'LINE 01598:'" Enter "'q'"
  viewer_folder BIG "$work/BIG.TXT" "'y'" PgDn End Home "'f'" "'LINE 11998:'" Enter "'q'"
}
large_checks() {
  for folder in MID BIG; do
    viewer_checks "$folder" "$folder.TXT"
  done
  screens_show MID "LINE 01600:"
  screens_show MID "LINE 01598:"
  screens_show BIG "LINE 12000:"
  screens_show BIG "LINE 11998:"
}

{
  printf '@echo off\necho %s on %s > B:\\RESULT.TXT\n' "$case_name" "$boot"
  printf 'A:\\GPCATCH.COM > B:\\GPCATCH.TXT\nA:\\LIMITS.COM > B:\\LIMITS1.TXT\ncall A:\\RC.BAT limits-at-start\n'
} > "$work/RUN.BAT"
case $case_name in
  kit)
    cp "$dos_build/TINTKIT.EXE" "$dos_build/TINTARY.CUS" "$dos_build/TINTARY.SKL" "$in/"
    sed 's/^>HU: 2/>HU: 7/' "$dos_build/TINTARY.CUS" > "$in/HUE.CUS"
    key_words "$in/Y.KEY" "'Y'"
    cat >> "$work/RUN.BAT" <<'BAT'
TINTKIT.EXE > USAGE.TXT
call A:\RC.BAT usage
set TINTKEYS=Y.KEY
TINTKIT.EXE TINTARY.CUS TINTARY.SKL NEW.EXE > NEW.TXT
call A:\RC.BAT new
TINTKIT.EXE HUE.CUS TINTARY.SKL HUE.EXE > HUE.TXT
call A:\RC.BAT hostile
set TINTKEYS=
BAT
    ;;
  viewer)
    cp "$dos_build/TINTARY.DOC" "$work/"
    viewer_folder FULL "$work/TINTARY.DOC" "'y'" PgDn PgDn Down "'f'" "'chapter'" Enter "'n'" "'n'" "'p'" \
      F1 F2 "'h'" "'h'" "'?'" Esc End Home "'l'" Enter AltL Right "'<'" "'b'" PgDn PgDn "'j'" "'t'" \
      "'r'" PgDn "'r'" "'q'"
    # Once the fault handler is in place, DOS stops the viewer: at a
    # Ctrl-Break (in a shell of its own, so that the batch file is not
    # asked about it), and at a critical error answered "Abort".
    for folder in BREAK DISKERR; do
      mkdir -p "$in/$folder"
      cp "$dos_build/TINTARY.EXE" "$dos_build/TINTARY.DOC" "$in/$folder/"
      key_words "$in/$folder/KEYS.BIN" "'y'" End "'q'"
    done
    cat >> "$work/RUN.BAT" <<'BAT'
set TINTKEYS=KEYS.BIN
set TINTSCRN=SCREENS.BIN
cd \BREAK
break on
A:\BREAKER.COM > STOPPER.TXT
A:\COMMAND.COM /C TINTARY.EXE TINTARY.DOC
break off
cd \DISKERR
A:\DISKERR.COM > STOPPER.TXT
TINTARY.EXE TINTARY.DOC
set TINTKEYS=
set TINTSCRN=
cd \
BAT
    ;;
  big)
    large_files
    ;;
  driver)
    # A disk cache without XMS: every int 13h is followed by a BIOS block
    # move, which leaves 64 KB limits behind each disk read of the viewer.
    # HANDLER: a viewer that does not enter unreal mode again after its
    # calls, so that only its fault handler mends the limits, as it must
    # where a driver resets them from a hardware interrupt.
    printf 'A:\\I15TSR.COM > B:\\I15TSR.TXT\n' >> "$work/RUN.BAT"
    large_files
    "$here/patch_program.py" no-reentry "$dos_build/TINTARY.EXE" "$dos_build/TINTBARE.EXE.map" \
      "$work/HANDLER.EXE" || bad "TINTARY.EXE: no calls found that enter unreal mode again"
    PROGRAM="$work/HANDLER.EXE" viewer_folder HANDLER "$work/BIG.TXT" "'y'" PgDn End Home "'f'" \
      "'LINE 11998:'" Enter "'q'"
    ;;
  nounreal)
    # The same programs with the unreal-mode entry made a bare return: the
    # start-up, the calls and the fault handler all find no way to 4 GB
    # limits, so the first access past 64 KB faults, and GPCATCH ends the
    # program. A program that runs first would leave unreal mode behind,
    # so these run first in a boot of their own.
    mkdir -p "$in/SKIPPED"
    "$here/patch_program.py" no-unreal "$dos_build/TINTKIT.EXE" "$dos_build/TINTKIT.EXE.map" \
      "$in/SKIPPED/TINTKIT.EXE" || bad "TINTKIT.EXE: no unreal-mode entry to skip"
    "$here/patch_program.py" no-unreal "$dos_build/TINTARY.EXE" "$dos_build/TINTBARE.EXE.map" \
      "$in/SKIPPED/TINTARY.EXE" || bad "TINTARY.EXE: no unreal-mode entry to skip"
    cp "$dos_build/TINTARY.DOC" "$in/SKIPPED/"
    key_words "$in/SKIPPED/KEYS.BIN" "'y'" End "'q'"
    cat >> "$work/RUN.BAT" <<'BAT'
cd \SKIPPED
TINTKIT.EXE > KIT.TXT
call A:\RC.BAT skipped-kit
A:\LIMITS.COM > B:\LIMITS3.TXT
set TINTKEYS=KEYS.BIN
TINTARY.EXE TINTARY.DOC > VIEW.TXT
call A:\RC.BAT skipped-viewer
set TINTKEYS=
cd \
BAT
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
mkdir -p "$in/V86"
cp "$dos_build/TINTKIT.EXE" "$dos_build/TINTARY.EXE" "$dos_build/TINTARY.DOC" "$tools/V86RUN.COM" "$in/V86/"
cat >> "$work/RUN.BAT" <<'BAT'
A:\LIMITS.COM > B:\LIMITS2.TXT
cd \V86
V86RUN.COM TINTKIT.EXE > KIT.TXT
call A:\RC.BAT v86-kit
V86RUN.COM TINTARY.EXE TINTARY.DOC > VIEW.TXT
call A:\RC.BAT v86-viewer
cd \
echo end of run >> B:\RESULT.TXT
BAT
crlf < "$work/RUN.BAT" > "$in/RUN.BAT"

"$here/make_boot.sh" "$image" "$tools" "$boot" "$work/boot.img" || { echo "FAILED: no boot floppy made"; exit 1; }
"$here/bochs_run.sh" "$work/boot.img" "$in" "$work/run" ${BOCHS_IPS:+"$BOCHS_IPS"} || bad "the boot did not power off"
tr -d '\r' < "$out/RESULT.TXT" 2> /dev/null | sed 's/^/  /'
grep -h GPCATCH "$out"/*.TXT "$out"/*/*.TXT 2> /dev/null | tr -d '\r' | grep -v 'ends the program' | sed 's/^/  /'
grep -q '^end of run' <(tr -d '\r' < "$out/RESULT.TXT" 2> /dev/null) || bad "RUN.BAT did not reach its end"

# Every boot: the limits the programs met, the fault handler gone again.
start_limits=$(tr -d '\r' < "$out/LIMITS1.TXT" 2> /dev/null)
echo "  at start: $start_limits"
if [ "$boot" = nohimem ]; then expect_rc limits-at-start 0 "every segment limit 64 KB at start"; fi
vector() { tr -d '\r' < "$1" 2> /dev/null | sed -n 's/.*int 0Dh at //p'; }
if [ -n "$(vector "$out/LIMITS1.TXT")" ] && [ "$(vector "$out/LIMITS1.TXT")" = "$(vector "$out/LIMITS2.TXT")" ]; then
  ok "int 0Dh is GPCATCH's again after the programs ended ($(vector "$out/LIMITS2.TXT"))"
else
  bad "int 0Dh was $(vector "$out/LIMITS1.TXT") at start, $(vector "$out/LIMITS2.TXT") after the programs"
fi
printf 'This program runs in real mode only: start it from plain DOS,\r\nwithout EMM386 or another memory manager, not in a Windows DOS box.\r\n' \
  > "$work/V86.TXT"
for step in kit:KIT viewer:VIEW; do
  expect_rc "v86-${step%%:*}" 1 "${step%%:*} under V86RUN"
  if same_file "$out/V86/${step##*:}.TXT" "$work/V86.TXT"; then
    ok "${step%%:*} under V86RUN: the refusal message, once"
  else
    bad "${step%%:*} under V86RUN said $(stat -c %s "$out/V86/${step##*:}.TXT" 2> /dev/null || echo no) bytes:" \
      "$(head -c 160 "$out/V86/${step##*:}.TXT" 2> /dev/null | tr -c '[:print:]' '.')"
  fi
done

case $case_name in
  kit)
    mkdir -p "$work/linux"
    cp "$in/TINTARY.CUS" "$in/TINTARY.SKL" "$in/HUE.CUS" "$work/linux/"
    for step in "usage||USAGE.TXT" "new|TINTARY.CUS TINTARY.SKL NEW.EXE|NEW.TXT" \
                "hostile|HUE.CUS TINTARY.SKL HUE.EXE|HUE.TXT"; do
      IFS='|' read -r name arguments transcript <<< "$step"
      rc=0
      # shellcheck disable=SC2086
      (cd "$work/linux" && printf Y | "$tintkit" $arguments > "$transcript") || rc=$?
      expect_rc "$name" "$rc" "TINTKIT.EXE $name, as on Linux"
      if same_file "$out/$transcript" "$work/linux/$transcript"; then
        ok "TINTKIT.EXE $name: the transcript is Linux's"
      else
        bad "TINTKIT.EXE $name: the transcript differs from Linux's"
        diff <(tr -d '\r' < "$out/$transcript") <(tr -d '\r' < "$work/linux/$transcript") | head -10
      fi
    done
    if [ -f "$work/linux/NEW.EXE" ] && same_file "$out/NEW.EXE" "$work/linux/NEW.EXE"; then
      ok "the new viewer is the Linux tintkit's, byte for byte ($(stat -c %s "$out/NEW.EXE") bytes)"
    else
      bad "the new viewer differs from the Linux tintkit's"
    fi
    if [ ! -e "$out/HUE.EXE" ] && [ ! -e "$work/linux/HUE.EXE" ]; then
      ok "no viewer made from the hostile file"
    else
      bad "a viewer was made from the hostile file"
    fi
    ;;
  viewer)
    viewer_checks FULL TINTARY.DOC
    for stop in "BREAK:BREAKER:Ctrl-Break" "DISKERR:DISKERR:a critical error, aborted,"; do
      IFS=: read -r folder tool what <<< "$stop"
      if grep -q "$tool" "$out/$folder/STOPPER.TXT" 2> /dev/null && [ ! -s "$out/$folder/SCREENS.BIN" ] &&
        same_file "$out/$folder/TINTARY.EXE" "$dos_build/TINTARY.EXE"; then
        ok "$what stopped the viewer before its first screen"
      else
        bad "$what did not stop the viewer at its start"
      fi
    done
    ;;
  big | driver)
    large_checks
    if [ "$case_name" = driver ]; then
      if grep -q I15TSR "$out/I15TSR.TXT" 2> /dev/null; then ok "I15TSR was resident"; else bad "I15TSR did not install"; fi
      viewer_checks HANDLER BIG.TXT
    fi
    ;;
  nounreal)
    for step in kit viewer; do
      expect_rc "skipped-$step" 13 "$step without unreal mode: a #GP, caught by GPCATCH"
    done
    for step in kit:KIT viewer:VIEW; do
      if tr -d '\r' < "$out/SKIPPED/${step##*:}.TXT" 2> /dev/null | grep -q '^GPCATCH: #GP at'; then
        ok "${step%%:*} without unreal mode: GPCATCH named the fault"
      else
        bad "${step%%:*} without unreal mode: no fault named"
      fi
    done
    ;;
esac
if [ "$failed" = 0 ]; then
  echo "$case_name on $boot: passed"
else
  echo "$case_name on $boot: FAILED (the boot's files are in $work)"
fi
exit "$failed"
