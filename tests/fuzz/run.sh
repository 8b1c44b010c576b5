#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets of tests/fuzz/ with clang into
# build-fuzz/ and runs each for FUZZ_SECONDS seconds (default 60).
#
# Each target starts from its seed corpus in tests/fuzz/corpus/<target>/ and
# keeps what it finds in build-fuzz/corpus/<target>/, so a later run goes on
# from there; the seeds in the repository are never written. An input that
# breaks an invariant, crashes, leaks, trips a sanitizer or runs longer than
# 10 s is kept in build-fuzz/artifacts/<target>/ and fails the run; repeat it
# with build-fuzz/fuzz_<target> <file>, and make it a regression test.
#
# Settings, from the environment:
#   FUZZ_SECONDS    seconds of fuzzing per target   (default 60)
#   FUZZ_TARGETS    the targets to run              (default all four)
#   FUZZ_BUILD_DIR  the build folder                (default build-fuzz/)
#   FUZZ_CXX        the clang to build with         (default clang++)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-60}
build_dir=${FUZZ_BUILD_DIR:-$root/build-fuzz}
cxx=${FUZZ_CXX:-clang++}
read -r -a targets <<<"${FUZZ_TARGETS:-text_to_number text_line_reading split_run check_walk}"

# The longest input each target is given. An input of the run target with
# hundreds of short lines writes hundreds of parts and takes a thousand times
# longer than a program of a few dozen lines, so its inputs stay small; the
# thousandth part itself is the split tests' case.
declare -A max_len=([text_to_number]=4096 [text_line_reading]=4096 [split_run]=1024 [check_walk]=1024)

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found; the fuzz targets need clang and libFuzzer (Debian: clang libclang-rt-dev)" >&2
  exit 1
fi

cmake -S tests/fuzz -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)"

failed=()
for target in "${targets[@]}"; do
  corpus=$build_dir/corpus/$target
  artifacts=$build_dir/artifacts/$target
  # The targets' scratch folders: one left behind by an aborted input stays
  # here, not in the system's temporary folder.
  scratch=$build_dir/tmp/$target
  log=$build_dir/$target.log
  mkdir -p "$corpus" "$artifacts" "$scratch"
  echo "fuzz: $target for ${seconds}s"
  if TMPDIR=$scratch "$build_dir/fuzz_$target" \
       -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="${max_len[$target]:-4096}" -print_final_stats=1 \
       -artifact_prefix="$artifacts/" "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^Done [0-9]+ runs' "$log" || true
  else
    grep -v '^    #' "$log" | tail -n 25 >&2
    failed+=("$target")
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: FAILED: ${failed[*]} (inputs in $build_dir/artifacts/, logs in $build_dir/*.log)" >&2
  exit 1
fi
echo "fuzz: all targets clean"
