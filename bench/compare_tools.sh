#!/usr/bin/env bash
# Whole-program comparison of the viewer with the tools people reach for:
# start-up to the first screen, open and End, and a find of a text on the
# last line (and one found nowhere), against wc -l, grep -F -i, rg -i -F and
# less, ours and the others taking turns run by run, with the page cache
# warm. Prints the medians and the ratios,
# and the viewer's peak memory at End; then per key, the time from a key to
# the last byte of its frame beside less (TINTARAY_COMPARE_ONLY=keys: those
# alone; =tools: all but those).
#
#     bench/compare_tools.sh [BUILD_DIR]      (default: build)
#
# The generated files (about 5 GB, and 4 GB more with TINTARAY_COMPARE_HUGE=1)
# go to TINTARAY_COMPARE_DIR (default /tmp/tintaray-compare) and are kept for
# the next run. Nothing here runs in CI; ripgrep and GNU time are installed
# with apt-get where missing.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="${TINTARAY_COMPARE_DIR:-/tmp/tintaray-compare}"
runs="${TINTARAY_COMPARE_RUNS:-7}"
mkdir -p "$work"

need=()
command -v rg > /dev/null || need+=(ripgrep)
command -v cc > /dev/null || need+=(gcc)
[ -x /usr/bin/time ] || need+=(time)
command -v less > /dev/null || need+=(less)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${need[@]}"
fi

# The delivered viewer with hues on, so that no colour question waits.
viewer="$work/tintary"
sed 's/^>HU: 2/>HU: 1/' "$build/TINTARY.CUS" > "$work/hues-on.cus"
rm -f "$viewer"
printf YY | "$build/tintkit" "$work/hues-on.cus" "$build/TINTARY.SKL" "$viewer" > /dev/null

# The viewer and less need a terminal: in_terminal gives them one of 80 by
# 25. Keys for the viewer are its keystroke parameter; less gets a q typed.
cc -O2 -o "$work/in_terminal" "$root/bench/in_terminal.c" -lutil
cc -O3 -march=native -o "$work/mmap_pass" "$root/bench/mmap_pass.c"
run="$work/in_terminal"

CR=$'\r'
NEEDLE_1='~'
NEEDLE_2='zq'
NEEDLE_5='xyzzy'
NEEDLE_30='needle standing on the last li'
NEEDLE_ABSENT='qqzqq nowhere'
LAST_LINE="the last line: $NEEDLE_1 $NEEDLE_2 $NEEDLE_5 $NEEDLE_30"

# Files of 1 GB (GiB), made once.
generate() {
  local name="$1" kind="$2" last="${3:-$LAST_LINE}"
  local path="$work/$name"
  [ -s "$path" ] && return
  echo "making $path" >&2
  python3 - "$path" "$kind" "$last" << 'EOF'
import random, sys
path, kind, last = sys.argv[1], sys.argv[2], sys.argv[3]
size = 1 << 30
rng = random.Random(12345)
words = ("the of and to in is was that for it with as on be at by this had not "
         "are but from or have an they which one you were her all she there "
         "would their we him been has when who will more no if out so said "
         "what up its about into than them can only other new some could time "
         "these two may then do first any my now such like our over man me "
         "even most made after also did many before must through back years "
         "where much your way well down should because each just those people "
         "how too little state good very make world still own see men work "
         "long get here between both life being under never day same another "
         "know while last might us great old year off come since against go "
         "came right used take three himself few house use during without "
         "again place American around however home small found Mrs thought "
         "went say part once general high upon school every don't does got "
         "united left number course war until always away something fact "
         "though water less public put think almost hand enough far took head "
         "yet government system better set told nothing night end why called "
         "didn't eyes find going look asked later knew point next program city "
         "business give group toward young days let room president side social "
         "given present several order national possible rather second face per "
         "among form important often things looked early white case John "
         "become large big need four within felt along children saw best "
         "church ever least power development light thing seemed family "
         "interest want members mind country area others done turned although "
         "open God service problem certain kind different thus began door "
         "help means sense whole matter perhaps itself York it's times law "
         "human line above name example action company hands local show "
         "whether five history gave today either act feet across taken past "
         "quite anything seen having death week experience body word half "
         "really field am car words already themselves information tell "
         "together college shall money period held keep sure free real seems "
         "behind cannot political air question office brought whose special "
         "heard major problems ago became federal moment study available "
         "known result street economic boy position reason change south board "
         "individual job society areas west close turn love community true "
         "court force full seem am front far").split()
if kind in ("crlf", "lf", "log"):
    end = "\r\n" if kind == "crlf" else "\n"
    lines, held = [], 0
    while held < (16 << 20):
        lines.append(" ".join(rng.choice(words) for _ in range(rng.randint(1, 15))) + end)
        held += len(lines[-1])
    block = "".join(lines).encode()
    tail = (last + end).encode()
elif kind == "short":
    block = b"".join(b"%09d\n" % rng.randrange(10**9) for _ in range(1 << 20))
    tail = (last + "\n").encode()
elif kind == "long":
    line = lambda: (" ".join(rng.choice(words) for _ in range(600)))[:2999] + "\n"
    block = "".join(line() for _ in range(4096)).encode()
    tail = (last + "\n").encode()
elif kind == "letter":
    block = b"a" * (16 << 20)
    tail = b"aab"
with open(path, "wb") as out:
    written = 0
    while written + len(block) + len(tail) <= size:
        out.write(block)
        written += len(block)
    rest = size - written - len(tail)
    out.write(block[:rest])
    out.write(tail)
EOF
}

generate crlf.txt crlf
generate lf.txt lf
generate short.txt short
generate long.txt long
generate letter.txt letter
# The search from here (/): prose whose last line alone holds the patterns'
# matches (the words have no digits and no ERROR or FATAL).
PATTERN_LINE='the last line: id=1234 took 5 ms FATAL at 2026-12-31'
generate log.txt log "$PATTERN_LINE"
files=(crlf.txt lf.txt short.txt long.txt letter.txt)
if [ "${TINTARAY_COMPARE_HUGE:-0}" = 1 ]; then
  if [ ! -s "$work/empty-lines.txt" ]; then
    echo "making $work/empty-lines.txt" >&2
    head -c 4G /dev/zero | tr '\0' '\n' > "$work/empty-lines.txt"
  fi
  files+=(empty-lines.txt)
fi

# Median seconds of each command given, in one line: the commands take
# turns, one run each a round, after a round that warms the cache and is
# not counted, so that a change of load falls on all of them alike.
medians() {
  python3 - "$runs" "$@" << 'PY'
import os, shlex, statistics, subprocess, sys, time
runs, commands = int(sys.argv[1]), [shlex.split(c) for c in sys.argv[2:]]
times = [[] for _ in commands]
for round in range(runs + 1):
    for i, argv in enumerate(commands):
        start = time.perf_counter()
        subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if round > 0:
            times[i].append(time.perf_counter() - start)
print(" ".join("%.4f" % statistics.median(t) for t in times))
PY
}

median() { medians "$1"; }

# Peak resident memory in KiB of a command and everything it waited for
# (GNU time: the viewer under in_terminal).
peak_kib() {
  /usr/bin/time -f '%M' "$@" 2>&1 > /dev/null | tail -1
}

row() { # label ours anchor-name anchor
  python3 -c 'import sys
label, ours, name, anchor = sys.argv[1], float(sys.argv[2]), sys.argv[3], float(sys.argv[4])
print("%-34s %8.3f s   %-22s %8.3f s   %6.2fx" % (label, ours, name, anchor, ours / anchor))' "$@"
}

# Per key: the time from a key to the last byte of the frame it brings, and
# the bytes of that frame, for the viewer and for less in pseudo-terminals of
# 80x25 and 250x70 (key_latency, built here; less -n, so that End does not
# wait for it to count lines). The two take turns, a round of
# presses each, and each figure is over all rounds. The limits: 1.0x less at
# 80x25, 1.5x at 250x70, median and 99th percentile.
# The floors of a whole read of the file: dd's copy, and a plain mmap pass
# (bench/mmap_pass.c) that copies nothing; End indexes the whole file.
floor_rows() { # file path end-seconds
  local dd mapped
  dd=$(median "dd if=$2 of=/dev/null bs=1M")
  mapped=$(median "$work/mmap_pass $2")
  row "$1 End" "$3" "dd bs=1M" "$dd"
  row "$1 End" "$3" "mmap pass" "$mapped"
}

per_key_rows() {
  cc -O2 -o "$work/key_latency" "$root/bench/key_latency.c" -lutil
  local rounds="${TINTARAY_KEY_ROUNDS:-3}" presses="${TINTARAY_KEY_PRESSES:-60}"
  local samples="$work/key-samples"
  # A page of 4,095-letter lines under 30 patterns of repeated letter classes
  # that fail only at their last code: the matcher's worst case.
  local long="$work/long-letters.txt"
  [ -s "$long" ] || python3 -c 'import random, sys
rng = random.Random(7)
with open(sys.argv[1], "w") as f:
    for _ in range(20000):
        f.write("".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(4095)) + "\r\n")' "$long"
  local patterned="$work/tintary-30-patterns"
  python3 -c 'import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r"(?m)^>HU: .*$", ">HU: 1", text)
text = re.sub(r"(?m)^>P\d+:.*\n", "", text)
codes = "LAN"
patterns = ["".join(codes[(k + c) % 3] + "239" for c in range(14)) + "\"1\"" for k in range(30)]
lines = ">P%d: 0 1 0 1 %s NNNNNNNY %s\n" 
text = re.sub(r"(?m)^>#P: .*$", ">#P: 30\n" + "".join(lines % (k + 1, "W+/B" if k % 2 else "Y+/B", p) for k, p in enumerate(patterns)).rstrip("\n"), text)
open(sys.argv[2], "w").write(text)' "$build/TINTARY.CUS" "$work/30-patterns.cus"
  rm -f "$patterned"
  printf YY | "$build/tintkit" "$work/30-patterns.cus" "$build/TINTARY.SKL" "$patterned" > /dev/null
  local crlf="$work/crlf.txt"
  echo
  printf '%-26s %17s %17s %13s %6s %17s\n' "per key (median / p99)" "tintary ms" "less ms" "ratio" "limit" "bytes ours/less"
  # case: label | viewer keys | less keys | viewer setup | less setup | file | less options
  local cases=(
    "Down|Down|Down|||$crlf|"
    "Up|Up|Up|\\e[F|G|$crlf|"
    "PgDn|PgDn|PgDn|||$crlf|"
    "PgUp|PgUp|PgUp|\\e[F|G|$crlf|"
    "End, Home|End,Home|End=G,Home=g|\\e[F|G|$crlf|"
    "n|n|n|fthe\\r|/the\\r|$crlf|"
    "long lines PgDn|PgDn|PgDn|||$long|-S"
    "long lines Right|Right|Right|||$long|-S"
  )
  local size c label ours_keys less_keys ours_setup less_setup file less_options viewer_program r
  for size in 25x80 70x250; do
    for c in "${cases[@]}"; do
      IFS='|' read -r label ours_keys less_keys ours_setup less_setup file less_options <<< "$c"
      viewer_program="$viewer"
      [ "$file" = "$long" ] && viewer_program="$patterned"
      rm -f "$samples.ours" "$samples.less"
      for ((r = 0; r < rounds; r++)); do
        "$work/key_latency" -r "${size%x*}" -c "${size#*x}" -n "$presses" -Q 3000 -s "$ours_setup" \
          -o "$samples.ours" "$ours_keys" "$viewer_program" "$file" > /dev/null
        # shellcheck disable=SC2086
        "$work/key_latency" -r "${size%x*}" -c "${size#*x}" -n "$presses" -Q 3000 -s "$less_setup" \
          -o "$samples.less" "$less_keys" less -n $less_options "$file" > /dev/null
      done
      python3 - "$size" "$label" "$samples.ours" "$samples.less" << 'PY'
import collections, sys
size, label, ours_path, less_path = sys.argv[1:5]
def load(path):
    keys = collections.OrderedDict()
    for line in open(path):
        name, ms, count = line.split()
        keys.setdefault(name, []).append((float(ms), int(count)))
    return keys
def nearest_rank(values, share):
    values = sorted(values)
    return values[min(len(values) - 1, max(0, int(share * len(values) + 0.999999) - 1))]
ours, less = load(ours_path), load(less_path)
limit = 1.0 if size == "25x80" else 1.5
for (name, o), l in zip(ours.items(), less.values()):
    om, op = nearest_rank([t for t, _ in o], 0.5), nearest_rank([t for t, _ in o], 0.99)
    lm, lp = nearest_rank([t for t, _ in l], 0.5), nearest_rank([t for t, _ in l], 0.99)
    ob, lb = sum(b for _, b in o) / len(o), sum(b for _, b in l) / len(l)
    what = ("long lines " if label.startswith("long") else "") + name
    print("%-26s %8.3f %8.3f %8.3f %8.3f %6.2fx %5.2fx %5.1fx %8.0f/%-8.0f" % (
        size + " " + what, om, op, lm, lp, om / max(lm, 0.001), op / max(lp, 0.001), limit, ob, lb))
PY
    done
  done
}

# TINTARAY_COMPARE_ONLY=keys: the per-key rows alone.
if [ "${TINTARAY_COMPARE_ONLY:-}" = keys ]; then
  per_key_rows
  exit 0
fi

pty_only=$(median "$run '' true")
echo "pseudo-terminal alone (in_terminal, included in every viewer and less figure): $pty_only s"
echo
printf '%-34s %10s   %-22s %10s   %7s\n' "file / what" "tintary" "anchor" "" "ratio"
for f in "${files[@]}"; do
  path="$work/$f"
  cat "$path" > /dev/null
  read -r start end wc < <(medians "$run '' $viewer $path '\"q\"'" "$run '' $viewer $path '/K1\"q\"'" "wc -l $path")
  row "$f start-up" "$start" "wc -l" "$wc"
  row "$f End" "$end" "wc -l" "$wc"
  floor_rows "$f" "$path" "$end"
  file_end=$end
  if [ "$f" = crlf.txt ]; then
    read -r end less_end < <(runs=3 medians "$run '' $viewer $path '/K1\"q\"'" "$run q less -N +G $path")
    row "$f End" "$end" "less -N +G" "$less_end"
    echo "$f peak RSS at End: $(peak_kib "$run" '' "$viewer" "$path" '/K1"q"') KiB"
    # The same text through a pipe, to its end.
    read -r end less_end < <(runs=3 medians "$run '' sh -c 'cat $path | $viewer - /K1\\\"q\\\"'" \
      "$run q sh -c 'cat $path | less +G'")
    row "$f piped, End" "$end" "less +G" "$less_end"
  fi
  case "$f" in
    crlf.txt) needles=("$NEEDLE_1" "$NEEDLE_2" "$NEEDLE_5" "$NEEDLE_30" "$NEEDLE_ABSENT") ;;
    letter.txt) needles=(aab) ;;
    empty-lines.txt) needles=() ;;
    *) needles=("$NEEDLE_5") ;;
  esac
  for n in "${needles[@]}"; do
    # The keystroke parameter holds 15 keys: the needle is typed instead,
    # then q twice (a text found nowhere leaves a message that takes a key).
    # The find alone: the start-up is taken off, as the anchors have none.
    read -r find rg grep < <(medians "$run 'f$n${CR}qq' $viewer $path" "rg -i -F -m1 -- '$n' $path" \
      "env LC_ALL=C grep -F -i -m1 -- '$n' $path")
    alone=$(python3 -c "print('%.4f' % max(0.0001, $find - $start))")
    row "$f F \"$n\" (after start-up)" "$alone" "rg -i -F -m1" "$rg"
    row "$f F \"$n\" (after start-up)" "$alone" "grep -F -i -m1" "$grep"
    # F once End has indexed the file: the find alone, not indexing as it
    # goes (End, F, the needle, Enter and q twice fit the keystroke
    # parameter's 15 keys for a needle of up to 10).
    if [ ${#n} -le 10 ]; then
      indexed=$(median "$run '' $viewer $path '/K1\"f$n\"/R\"qq\"'")
      row "$f F \"$n\" (after End)" "$(python3 -c "print('%.4f' % max(0.0001, $indexed - $file_end))")" \
        "rg -i -F -m1" "$rg"
    fi
  done
done
# The search from here (/) on log.txt: a text (F's own search, against
# rg -i -F), then a pattern with a literal and a class (smart case folds
# it, as rg -S does), an alternation and a pattern without a literal,
# against rg with the same pattern; and N through 20,000 hits of F and of
# / with a text and a pattern.
find_here_rows() {
  local path="$work/log.txt" start
  cat "$path" > /dev/null
  start=$(median "$run '' $viewer $path '\"q\"'")
  local patterns=("took" "id=1[0-9]+ took" "id=1[0-9]+ took" "ERROR|FATAL" "[0-9]{4}-[0-9]{2}")
  local anchors=("rg -i -F -m1" "rg -m1" "rg -S -m1" "rg -m1" "rg -m1")
  local i p ours theirs
  for i in "${!patterns[@]}"; do
    p="${patterns[$i]}"
    read -r ours theirs < <(medians "$run '/$p${CR}qq' $viewer $path" "${anchors[$i]} -- '$p' $path")
    row "log.txt / \"$p\"" "$(python3 -c "print('%.4f' % max(0.0001, $ours - $start))")" \
      "${anchors[$i]}" "$theirs"
  done
  local keys_n f_n here_n pattern_n
  keys_n=$(printf 'n%.0s' $(seq 1 20000))
  read -r f_n here_n pattern_n < <(runs=3 medians "$run 'fthe${CR}${keys_n}q' $viewer $path" \
    "$run '/the${CR}${keys_n}q' $viewer $path" "$run '/th[e]${CR}${keys_n}q' $viewer $path")
  row "log.txt / \"the\", N x 20,000" "$here_n" "F \"the\", N x 20,000" "$f_n"
  row "log.txt / \"th[e]\", N x 20,000" "$pattern_n" "F \"the\", N x 20,000" "$f_n"
}
[ "${TINTARAY_COMPARE_ONLY:-}" = tools ] || per_key_rows
find_here_rows
