#!/usr/bin/env bash
# Makes a test boot floppy from the FreeDOS floppy (left as it is):
#
#   tests/dos/bochs/make_boot.sh FREEDOS_IMAGE TOOLS himem|nohimem OUT
#
# The copy loses its games, demos and editor for room, and gains the test
# tools of TOOLS (OFF.COM, GPCATCH.COM, I15TSR.COM, LIMITS.COM, BREAKER.COM,
# DISKERR.COM), RC.BAT and an AUTOEXEC.BAT that runs B:\RUN.BAT and powers
# off. "himem" keeps the floppy's CONFIG.SYS, which loads HIMEM (DOS=HIGH);
# "nohimem" loads no driver at all, so that every segment limit is still
# 64 KB when a program starts.
set -euo pipefail
image=$1 tools=$2 kind=$3 out=$4
crlf() { sed 's/$/\r/'; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$image" "$out"
chmod u+w "$out"
mdeltree -i "$out" ::GAMES ::DEMOS
mdel -i "$out" ::VIM.EXE
crlf > "$scratch/AUTOEXEC.BAT" <<'BAT'
@echo off
set PATH=A:\FDOS;A:\
B:
if exist B:\RUN.BAT call B:\RUN.BAT
A:\OFF.COM
BAT
# RC.BAT NAME appends "NAME exit code N" to B:\RESULT.TXT, N being the exit
# code of the program before it: IF ERRORLEVEL n holds for every n up to N,
# so the last SET of an ascending scan leaves N.
{
  printf '@echo off\nset RC=none\n'
  for low in $(seq 0 16 240); do
    printf 'for %%%%n in (%s) do if errorlevel %%%%n set RC=%%%%n\n' "$(seq -s ' ' "$low" $((low + 15)))"
  done
  printf 'echo %%1 exit code %%RC%% >> B:\\RESULT.TXT\nset RC=\n'
} | crlf > "$scratch/RC.BAT"
if [ "$kind" = nohimem ]; then
  crlf > "$scratch/CONFIG.SYS" <<'SYS'
SWITCHES=/N
FILES=20
BUFFERS=20
SHELL=A:\COMMAND.COM /E:512 /MSG /P
SYS
  mcopy -o -i "$out" "$scratch/CONFIG.SYS" ::CONFIG.SYS
fi
for f in "$scratch/AUTOEXEC.BAT" "$scratch/RC.BAT" "$tools"/OFF.COM "$tools"/GPCATCH.COM \
         "$tools"/I15TSR.COM "$tools"/LIMITS.COM "$tools"/BREAKER.COM "$tools"/DISKERR.COM; do
  mcopy -o -i "$out" "$f" "::$(basename "$f")"
done
