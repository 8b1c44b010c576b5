#!/usr/bin/env bash
# Whether two builds of ncsplit write the same parts and the same screen for
# the same runs, byte for byte: the check to run after every change that is
# meant to make the program faster and nothing else.
#
#   bash bench/same_output.sh OLD-NCSPLIT NEW-NCSPLIT
#
# Each build runs every case in a fresh folder: the programs of
# bench/edge_programs.py, the bundled example and the generated program of
# 100 000 lines of make bench (1 000 000 lines too with SAME_OUTPUT_LONG=1),
# at several limits, in every mode: the split, --check (text and JSON,
# alone and with --safe-cuts or --restore-state), --safe-cuts,
# --restore-state and --from. A case is its exit status, the SHA-256 of
# its screen and of what it wrote to standard error, and the name and
# SHA-256 of every file in the folder afterwards. Prints SAME, or the cases
# that differ and exits 1. SAME_OUTPUT_JOBS cases run at once (default 4).
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
old=$(realpath "$1")
new=$(realpath "$2")
work=$out_dir/same-output
rm -rf "$work"
mkdir -p "$work/programs"
python3 "$root/bench/edge_programs.py" "$work/programs"
# The generator of the long programs (bench_build builds no ncsplit when
# one is named).
BENCH_NCSPLIT=$old bench_build
cp "$root/examples/pocket.nc" "$work/programs/"

modes=("" "--check" "--check --json" "--check --safe-cuts" "--check --restore-state"
  "--safe-cuts" "--restore-state" "--from 5" "--from 40")
cases=$work/cases.txt
: >"$cases"
for program in "$work"/programs/*.nc; do
  for limit in 13 20 57 500; do
    for mode in "${modes[@]}"; do echo "$program $limit $mode" >>"$cases"; done
  done
done
sizes=(100000)
if [[ ${SAME_OUTPUT_LONG:-0} == 1 ]]; then sizes+=(1000000); fi
for size in "${sizes[@]}"; do
  bench_program "$size"
  for limit in "$(bench_limit "$size" 200)" 512.5 2000; do
    for mode in "${modes[@]}"; do echo "$program $limit $mode" >>"$cases"; done
  done
done

# One case: the folder's digest line for ncsplit $1 on program $2 at limit $3
# with the options after them.
run_case() {
  local ncsplit=$1 program=$2 limit=$3
  shift 3
  local folder
  folder=$(mktemp -d "$work/run.XXXXXX")
  cp "$program" "$folder/PROGRAM.NC"
  local status=0
  (cd "$folder" && timeout 300 "$ncsplit" "$@" PROGRAM.NC "$limit" </dev/null >.screen 2>.errors) ||
    status=$?
  local digest
  digest=$({
    echo "status $status"
    (cd "$folder" && find . -type f -printf '%f\n' | LC_ALL=C sort | while read -r name; do
       echo "$name $(sha256sum <"$name" | cut -d' ' -f1)"
     done)
  } | sha256sum | cut -d' ' -f1)
  rm -rf "$folder"
  echo "$digest $program $limit $*"
}
export -f run_case
export work

run_all() {  # NCSPLIT RESULTS
  # The case line is split into its words by the bash that xargs starts.
  # shellcheck disable=SC2016
  awk -v ncsplit="$1" '{ print ncsplit, $0 }' "$cases" |
    xargs -P "${SAME_OUTPUT_JOBS:-4}" -d '\n' -n 1 bash -c 'set -f; set -- $1; run_case "$@"' _ |
    LC_ALL=C sort -k2 >"$2"
}
run_all "$old" "$work/old.txt"
run_all "$new" "$work/new.txt"
count=$(wc -l <"$work/old.txt")
if diff "$work/old.txt" "$work/new.txt" >"$work/differences.txt"; then
  echo "SAME: all $count cases"
else
  echo "DIFFERENT: $(grep -c '^<' "$work/differences.txt") of $count cases (the lines of each build in $work/differences.txt):"
  head -20 "$work/differences.txt"
  exit 1
fi
