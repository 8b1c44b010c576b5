#!/usr/bin/env bash
# Where ncsplit spends its time splitting a generated program, for whoever
# makes it faster: run this, change one thing, run it again.
#
#   bash bench/profile.sh
#
# With the optimised build of bench/run.sh and the same programs and limits
# (about 200 parts), it writes into bench/out/profile/ and prints the heads:
#   syscalls.txt   system calls by count and time (strace -c), 100 000 lines
#   perf.txt       sampled CPU time per function, user and kernel alike
#                  (perf record -e cpu-clock), 1 000 000 lines; skipped
#                  when perf cannot sample here
#   callgrind.txt  instructions per function, exclusive then inclusive
#                  (valgrind --tool=callgrind), 100 000 lines
# A tool that is not installed is skipped with a note.
#
# Settings, from the environment (and those of bench/common.sh):
#   PROFILE_LINES        lines for perf          (default 1000000)
#   PROFILE_SMALL_LINES  lines for strace and callgrind (default 100000)
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
lines=${PROFILE_LINES:-1000000}
small_lines=${PROFILE_SMALL_LINES:-100000}
target_parts=200

bench_build
profile_dir=$out_dir/profile
rm -rf "$profile_dir"
mkdir -p "$profile_dir"

# Makes a fresh folder $1 holding the program of $2 lines as PROGRAM.NC;
# sets `limit`.
prepare_split() {
  bench_program "$2"
  rm -rf "$1"
  mkdir -p "$1"
  ln -s "$program" "$1/PROGRAM.NC"
  limit=$(bench_limit "$2" "$target_parts")
}

have() { command -v "$1" >/dev/null 2>&1; }

echo "== system calls, $small_lines lines (strace -c)"
if have strace; then
  prepare_split "$profile_dir/strace" "$small_lines"
  (cd "$profile_dir/strace" &&
     strace -c -o ../syscalls.txt "$ncsplit" PROGRAM.NC "$limit" </dev/null >screen.txt)
  head -20 "$profile_dir/syscalls.txt"
else
  echo "strace is not installed: skipped"
fi

echo
echo "== CPU time per function, $lines lines (perf record -e cpu-clock)"
if have perf && perf record -e cpu-clock -o /dev/null -- true >/dev/null 2>&1; then
  prepare_split "$profile_dir/perf" "$lines"
  (cd "$profile_dir/perf" &&
     perf record -q -e cpu-clock -o ../perf.data -- "$ncsplit" PROGRAM.NC "$limit" </dev/null >screen.txt)
  perf report -i "$profile_dir/perf.data" --stdio --no-children --sort dso,symbol 2>/dev/null |
    grep -v '^#' | grep -v '^$' | sed 's/[ -]*$//' >"$profile_dir/perf.txt"
  head -30 "$profile_dir/perf.txt"
else
  echo "perf cannot sample here: skipped"
fi

echo
echo "== instructions per function, $small_lines lines (callgrind)"
if have valgrind && have callgrind_annotate; then
  prepare_split "$profile_dir/callgrind" "$small_lines"
  (cd "$profile_dir/callgrind" &&
     valgrind -q --tool=callgrind --callgrind-out-file=../callgrind.out \
       "$ncsplit" PROGRAM.NC "$limit" </dev/null >screen.txt)
  # The functions only, without the annotation's preamble. Whole reports
  # first, so that cutting them short breaks no pipe.
  callgrind_annotate "$profile_dir/callgrind.out" >"$profile_dir/callgrind-exclusive.txt" 2>/dev/null
  callgrind_annotate --inclusive=yes "$profile_dir/callgrind.out" >"$profile_dir/callgrind-inclusive.txt" 2>/dev/null
  functions() { sed -n '/PROGRAM TOTALS/,$p' "$1" | grep -v '^-\+$' | head -n 40 || true; }
  {
    echo "-- exclusive (the function's own instructions)"
    functions "$profile_dir/callgrind-exclusive.txt"
    echo "-- inclusive (with the functions it calls)"
    functions "$profile_dir/callgrind-inclusive.txt"
  } >"$profile_dir/callgrind.txt"
  cat "$profile_dir/callgrind.txt"
else
  echo "valgrind is not installed: skipped"
fi
