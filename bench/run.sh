#!/usr/bin/env bash
# make bench: how fast ncsplit splits a long part program, and in how much
# memory, against a plain copy of the same bytes.
#
# For each size (100 000, 1 000 000 and 5 000 000 lines) a generated milling
# program is split by an optimised ncsplit (-O2, no sanitizers, built in
# build-bench/) with a line limit that gives about 200 parts, in a fresh
# folder, with standard input and output not terminals: the file name and the
# limit are given as arguments, which the program takes as typed ahead. In
# the same loop, one after the other, the baseline moves the same bytes
# through user space as the split does, two reads and one write:
# `wc -l FILE` then `dd if=FILE of=COPY bs=64K`. After one warm-up of each,
# RUNS timed runs of each; the medians give the ratio split/baseline.
#
# Every split is checked: its parts must name the series NUM_____.1--,
# NUM_____.2--, ... without a gap, every closed part must hold the limit minus
# one lines, and the parts together must hold every input line once (each
# part but the first opens with 9 header lines, each part but the last ends
# with 2 trailer lines; the rest are copied lines).
#
# Beside the split, in the same loop, `ncsplit --check` plans the same split
# and reports on its cuts; it must write no file (the folder holds only the
# input and the report afterwards) and list every part. Its median is given
# against the split's.
#
# And `ncsplit --safe-cuts`, the split with each cut moved back to a place
# where the restart is safe: it plans the cuts by reading the input again on
# threads of its own beside the copy. Its parts must hold every input line
# once, each at most the limit minus one. So must those of `ncsplit
# --restore-state`, which plans its cuts and headers the same way.
#
# Instructions per line, which stay the same from run to run where times do
# not, are counted beside the times on the smallest size, for the split,
# --check, --safe-cuts and --restore-state: one run of each under
# valgrind's callgrind, its total "Collected" divided by the lines (start-up
# included). Skipped with a note when valgrind is not installed.
#
# Exit status: non-zero when the build fails, a command fails, or a split is
# wrong (a benchmark that splits wrongly measures nothing). The figures the
# program is to reach are printed as PASS or FAIL lines and do not change the
# exit status, so that a slow build can still be measured and compared.
#
# Settings, from the environment (and those of bench/common.sh):
#   BENCH_SIZES    line counts to run          (default "100000 1000000 5000000")
#   BENCH_RUNS     timed runs of each command  (default 9: the machine is
#                  shared, and more runs keep a slow moment out of the medians)
#
# Generated programs are kept in bench/out/programs/ and used again while
# their size, seed and generator are the same.
set -euo pipefail

# shellcheck source=bench/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
sizes=${BENCH_SIZES:-"100000 1000000 5000000"}
runs=${BENCH_RUNS:-9}
target_parts=200

bench_build

# --- helpers ---------------------------------------------------------------

fail_split() {
  echo "bench: SPLIT WRONG at $1 lines: $2" >&2
  echo "bench: the parts are in $3" >&2
  exit 1
}

# The suffix of part n: its digits filled up with "-" to three characters.
part_name() {
  local digits=$1
  while ((${#digits} < 3)); do digits+=-; done
  printf 'NUM_____.%s' "${digits:0:3}"
}

# Checks the parts in folder $1 against an input of $2 lines split with
# limit $3; sets `parts`.
check_split() {
  local folder=$1 input_lines=$2 limit=$3
  local -a names
  mapfile -t names < <(cd "$folder" && find . -maxdepth 1 -name 'NUM_____.*' -printf '%f\n')
  parts=${#names[@]}
  if ((parts == 0)); then
    fail_split "$input_lines" "no part was written; screen: $(tr -cd '[:print:]\n' <"$folder/screen.txt" | grep -v '^ *$' | head -3)" "$folder"
  fi
  if grep -aq 'Error' "$folder/screen.txt"; then
    fail_split "$input_lines" "the run reported $(grep -a -o 'Error.*' "$folder/screen.txt" | head -1)" "$folder"
  fi

  local n total=0 lines name
  for ((n = 1; n <= parts; n++)); do
    name=$(part_name "$n")
    [[ -f $folder/$name ]] || fail_split "$input_lines" "$parts parts, but $name is missing" "$folder"
    lines=$(wc -l <"$folder/$name")
    if ((n < parts && limit >= 13 && lines != limit - 1)); then
      fail_split "$input_lines" "$name holds $lines lines, a closed part must hold $((limit - 1))" "$folder"
    fi
    total=$((total + lines))
  done

  local copied=$((total - 9 * (parts - 1) - 2 * (parts - 1)))
  if ((copied != input_lines)); then
    fail_split "$input_lines" "the $parts parts hold $total lines, that is $copied copied lines for $input_lines input lines" "$folder"
  fi
}

# Middle value of the arguments (mean of the two middle ones for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Writes the seconds and KiB of one split of $program into globals.
split_once() {
  rm -rf "$run_dir/split"
  mkdir -p "$run_dir/split"
  # File names reach the file system in capitals, so the input is given a
  # name that is already in capitals.
  ln -s "$program" "$run_dir/split/PROGRAM.NC"
  sync
  (cd "$run_dir/split" && "$measure" ../split.time "$ncsplit" PROGRAM.NC "$limit" </dev/null >screen.txt) ||
    fail_split "$lines" "ncsplit did not run to its end" "$run_dir/split"
  check_split "$run_dir/split" "$lines" "$limit"
  read -r split_seconds split_kib <"$run_dir/split.time"
}

# Writes the seconds and KiB of one check of $program into globals.
check_once() {
  rm -rf "$run_dir/check"
  mkdir -p "$run_dir/check"
  ln -s "$program" "$run_dir/check/PROGRAM.NC"
  sync
  local status=0
  # Exit status 4 is a report with errors in it: the generated program
  # changes tools and speeds without a thought for restarts.
  (cd "$run_dir/check" && MEASURE_ALSO_SUCCESS=4 "$measure" ../check.time "$ncsplit" --check PROGRAM.NC "$limit" \
     </dev/null >../check-report.txt) || status=$?
  if ((status != 0)); then
    fail_split "$lines" "ncsplit --check ended with status $status" "$run_dir/check"
  fi
  local left
  left=$(cd "$run_dir/check" && find . -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  [[ $left == "PROGRAM.NC " ]] || fail_split "$lines" "ncsplit --check left files: $left" "$run_dir/check"
  grep -q "^NUM_____\\.$(part_name "$parts" | cut -c10-) " "$run_dir/check-report.txt" ||
    fail_split "$lines" "the check does not list part $parts" "$run_dir/check"
  read -r check_seconds check_kib <"$run_dir/check.time"
}

# One run of a mode that moves the cuts (the folder's name, the option, and
# the lines around the copied ones of every part after the first: its header
# and the trailer of the part before), with its parts checked: each holds at
# most the limit minus one lines, and together they hold every input line
# once. Sets MODE_seconds, MODE_kib and MODE_parts.
cut_mode_once() {
  local mode=$1 option=$2 framing=$3
  rm -rf "$run_dir/$mode"
  mkdir -p "$run_dir/$mode"
  ln -s "$program" "$run_dir/$mode/PROGRAM.NC"
  sync
  # Exit status 4: some part had no place to move its cut to.
  (cd "$run_dir/$mode" && MEASURE_ALSO_SUCCESS=4 "$measure" "../$mode.time" "$ncsplit" "$option" \
     PROGRAM.NC "$limit" </dev/null >screen.txt) ||
    fail_split "$lines" "ncsplit $option did not run to its end" "$run_dir/$mode"
  local -a names
  mapfile -t names < <(cd "$run_dir/$mode" && find . -maxdepth 1 -name 'NUM_____.*' -printf '%f\n')
  local n total=0 part_lines parts=${#names[@]}
  for ((n = 1; n <= parts; n++)); do
    part_lines=$(wc -l <"$run_dir/$mode/$(part_name "$n")")
    ((part_lines <= limit - 1)) ||
      fail_split "$lines" "$option: $(part_name "$n") holds $part_lines lines" "$run_dir/$mode"
    total=$((total + part_lines))
  done
  ((total - framing * (parts - 1) == lines)) ||
    fail_split "$lines" "$option: the $parts parts do not hold the $lines input lines" "$run_dir/$mode"
  local seconds kib
  read -r seconds kib <"$run_dir/$mode.time"
  printf -v "${mode}_seconds" '%s' "$seconds"
  printf -v "${mode}_kib" '%s' "$kib"
  printf -v "${mode}_parts" '%s' "$parts"
}

# --safe-cuts: the fixed header of nine lines; --restore-state: the
# restoring header of fourteen.
safe_once() { cut_mode_once safe --safe-cuts 11; }
restore_once() { cut_mode_once restore --restore-state 16; }

baseline_once() {
  rm -rf "$run_dir/baseline"
  mkdir -p "$run_dir/baseline"
  sync
  (cd "$run_dir/baseline" &&
     "$measure" ../baseline.time wc -l "$program" ';' dd if="$program" of=COPY bs=64K status=none \
       </dev/null >/dev/null)
  read -r baseline_seconds _ <"$run_dir/baseline.time"
}

# Instructions of one run of ncsplit with the options $@ on $program at
# $limit, counted by callgrind, in a fresh folder; prints the count.
instructions_once() {
  local folder=$out_dir/instructions
  rm -rf "$folder"
  mkdir -p "$folder"
  ln -s "$program" "$folder/PROGRAM.NC"
  local status=0
  (cd "$folder" && valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file=../callgrind.log \
     "$ncsplit" "$@" PROGRAM.NC "$limit" </dev/null >/dev/null) || status=$?
  # 4: a report or a split with cuts it could not place, as above.
  if ((status != 0 && status != 4)); then
    fail_split "$lines" "ncsplit $* under callgrind ended with status $status" "$folder"
  fi
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out_dir/callgrind.log"
}

# Prints the instructions per line of each mode on $program ($lines lines).
report_instructions() {
  if ! command -v valgrind >/dev/null 2>&1; then
    echo "instructions per line: skipped (valgrind is not installed)"
    return
  fi
  local mode count
  local -a options
  for mode in split --check --safe-cuts --restore-state; do
    options=()
    [[ $mode == split ]] || options=("$mode")
    count=$(instructions_once "${options[@]}")
    [[ -n $count ]] || fail_split "$lines" "callgrind counted nothing for $mode" "$out_dir/instructions"
    printf '%8d lines: %s %d instructions, %.0f a line (callgrind)\n' \
      "$lines" "$mode" "$count" "$(awk -v c="$count" -v n="$lines" 'BEGIN { print c / n }')"
  done
}

# --- the runs --------------------------------------------------------------

declare -A ratio_of rss_of per_line_of check_ratio_of check_rss_of safe_ratio_of restore_ratio_of
largest=0
read -r -a size_list <<<"$sizes"
smallest=$(printf '%s\n' "${size_list[@]}" | sort -n | head -1)

echo "ncsplit: $ncsplit"
echo "seed $seed, $runs timed runs after one warm-up, limit for about $target_parts parts"
for size in $sizes; do
  bench_program "$size"
  bytes=$(stat -c %s "$program")
  lines=$(wc -l <"$program")
  if ((lines != size)); then
    echo "bench: $program holds $lines lines, not $size" >&2
    exit 1
  fi
  limit=$(bench_limit "$size" "$target_parts")
  run_dir=$out_dir/size-$size
  mkdir -p "$run_dir"

  split_once
  baseline_once
  check_once
  safe_once
  restore_once
  split_times=() baseline_times=() check_times=() safe_times=() peak_kib=0 check_peak_kib=0
  safe_peak_kib=0 restore_times=() restore_peak_kib=0
  for ((run = 1; run <= runs; run++)); do
    split_once
    baseline_once
    check_once
    safe_once
    restore_once
    restore_times+=("$restore_seconds")
    if ((restore_kib > restore_peak_kib)); then restore_peak_kib=$restore_kib; fi
    safe_times+=("$safe_seconds")
    if ((safe_kib > safe_peak_kib)); then safe_peak_kib=$safe_kib; fi
    split_times+=("$split_seconds")
    baseline_times+=("$baseline_seconds")
    check_times+=("$check_seconds")
    if ((split_kib > peak_kib)); then peak_kib=$split_kib; fi
    if ((check_kib > check_peak_kib)); then check_peak_kib=$check_kib; fi
  done
  check_median=$(median "${check_times[@]}")
  safe_median=$(median "${safe_times[@]}")
  restore_median=$(median "${restore_times[@]}")

  split_median=$(median "${split_times[@]}")
  baseline_median=$(median "${baseline_times[@]}")
  read -r ratio mb_per_second ns_per_line < <(awk -v s="$split_median" -v b="$baseline_median" \
    -v bytes="$bytes" -v n="$size" 'BEGIN { printf "%.2f %.1f %.1f\n", s / b, bytes / 1e6 / s, s * 1e9 / n }')
  ratio_of[$size]=$ratio
  rss_of[$size]=$peak_kib
  per_line_of[$size]=$(awk -v s="$split_median" -v n="$size" 'BEGIN { printf "%.6g", s / n }')
  if ((size > largest)); then largest=$size; fi
  check_ratio_of[$size]=$(awk -v c="$check_median" -v s="$split_median" 'BEGIN { printf "%.2f", c / s }')
  check_rss_of[$size]=$check_peak_kib
  safe_ratio_of[$size]=$(awk -v c="$safe_median" -v s="$split_median" 'BEGIN { printf "%.2f", c / s }')
  restore_ratio_of[$size]=$(awk -v c="$restore_median" -v s="$split_median" 'BEGIN { printf "%.2f", c / s }')

  printf '%8d lines %7.1f MB: split %8.3f s, baseline %7.3f s, ratio %5.2f, %6.1f MB/s, %6.1f ns/line, peak RSS %d KiB; %d parts hold all %d lines\n' \
    "$size" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')" "$split_median" "$baseline_median" \
    "$ratio" "$mb_per_second" "$ns_per_line" "$peak_kib" "$parts" "$size"
  printf '%8d lines: --check %8.3f s, %5.2f times the split, peak RSS %d KiB\n' \
    "$size" "$check_median" "${check_ratio_of[$size]}" "$check_peak_kib"
  printf '%8d lines: --safe-cuts %8.3f s, %5.2f times the split, peak RSS %d KiB; %d parts hold all %d lines\n' \
    "$size" "$safe_median" "${safe_ratio_of[$size]}" "$safe_peak_kib" "$safe_parts" "$size"
  printf '%8d lines: --restore-state %8.3f s, %5.2f times the split, peak RSS %d KiB; %d parts hold all %d lines\n' \
    "$size" "$restore_median" "${restore_ratio_of[$size]}" "$restore_peak_kib" "$restore_parts" "$size"
  if ((size == smallest)); then report_instructions; fi
done

# --- the figures to reach ----------------------------------------------------

verdict() {  # verdict CONDITION-AS-AWK-EXPRESSION TEXT
  if awk "BEGIN { exit !($1) }"; then echo "PASS  $2"; else echo "FAIL  $2"; fi
}

for size in 1000000 5000000; do
  if [[ -n ${ratio_of[$size]:-} ]]; then
    verdict "${ratio_of[$size]} <= 3" "ratio ${ratio_of[$size]} <= 3 at $size lines (aim 2)"
  else
    echo "SKIP  ratio at $size lines (not run)"
  fi
done
for size in $sizes; do
  verdict "${rss_of[$size]} <= 8192" "peak RSS ${rss_of[$size]} KiB <= 8192 KiB at $size lines"
done
if [[ -n ${check_ratio_of[5000000]:-} ]]; then
  verdict "${check_ratio_of[5000000]} <= 2" \
    "--check ${check_ratio_of[5000000]} times the split at 5000000 lines (at most 2, aim 1.5)"
else
  echo "SKIP  --check against the split at 5000000 lines (not run)"
fi
if [[ -n ${safe_ratio_of[5000000]:-} ]]; then
  verdict "${safe_ratio_of[5000000]} <= 2.5" \
    "--safe-cuts ${safe_ratio_of[5000000]} times the split at 5000000 lines (at most 2.5, aim 2)"
else
  echo "SKIP  --safe-cuts against the split at 5000000 lines (not run)"
fi
if [[ -n ${restore_ratio_of[5000000]:-} ]]; then
  verdict "${restore_ratio_of[5000000]} <= 2.5" \
    "--restore-state ${restore_ratio_of[5000000]} times the split at 5000000 lines (at most 2.5, aim 2)"
else
  echo "SKIP  --restore-state against the split at 5000000 lines (not run)"
fi
if [[ -n ${check_rss_of[100000]:-} && -n ${check_rss_of[5000000]:-} ]]; then
  verdict "${check_rss_of[5000000]} <= 1.10 * ${check_rss_of[100000]}" \
    "--check peak RSS ${check_rss_of[5000000]} KiB at 5000000 lines within 10% of ${check_rss_of[100000]} KiB at 100000"
fi
if [[ -n ${rss_of[100000]:-} && -n ${rss_of[5000000]:-} ]]; then
  verdict "${rss_of[5000000]} <= 1.10 * ${rss_of[100000]}" \
    "peak RSS ${rss_of[5000000]} KiB at 5000000 lines within 10% of ${rss_of[100000]} KiB at 100000"
else
  echo "SKIP  peak RSS at 5000000 against 100000 lines (not run)"
fi
if [[ -n ${per_line_of[1000000]:-} && -n ${per_line_of[5000000]:-} ]]; then
  growth=$(awk -v a="${per_line_of[1000000]}" -v b="${per_line_of[5000000]}" 'BEGIN { printf "%+.1f", (b / a - 1) * 100 }')
  # Only a run that grows slower a line fails: the start-up and the part
  # files weigh less in a longer run, which is then faster a line.
  verdict "${growth#+} <= 20" "per-line time at 5000000 lines $growth% against 1000000 (at most 20% slower)"
else
  echo "SKIP  per-line time at 5000000 against 1000000 lines (not run)"
fi

echo "ratio ${ratio_of[$largest]} at $largest lines, peak RSS ${rss_of[$largest]} KiB"
