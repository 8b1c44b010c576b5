# shellcheck shell=bash disable=SC2034  # sets variables for the script that sources it
# Shared by bench/run.sh and bench/profile.sh: the settings, the optimised
# build and the cache of generated programs. Sourced, not run.
#
# Settings, from the environment:
#   BENCH_SEED     seed of the generator       (default 1)
#   BENCH_NCSPLIT  an ncsplit to measure instead of building one
#   BENCH_BUILD_DIR, BENCH_OUT_DIR  folders    (default build-bench/, bench/out/)

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BENCH_BUILD_DIR:-$root/build-bench}
out_dir=${BENCH_OUT_DIR:-$root/bench/out}
seed=${BENCH_SEED:-1}
cxx=${CXX:-g++}

mkdir -p "$build_dir" "$out_dir/programs"

# Sets `ncsplit` to an optimised build, `tools_dir` and `measure` to the
# helpers; exits when a build fails.
bench_build() {
  local build_log=$out_dir/build.log
  if [[ -n ${BENCH_NCSPLIT:-} ]]; then
    ncsplit=$(realpath "$BENCH_NCSPLIT")
  else
    # The build type of make install and make package, so that the figures
    # are those of the program as it ships: -O2 (-O3 took 4 % fewer
    # instructions and no time that could be told apart), -g, which changes
    # no generated code and gives the profiles their names, and no asserts.
    if ! { cmake -S "$root" -B "$build_dir" -G Ninja \
             -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DNCSPLIT_SANITIZE=OFF &&
           cmake --build "$build_dir" --target ncsplit; } >"$build_log" 2>&1; then
      cat "$build_log" >&2
      echo "bench: building ncsplit failed (log in $build_log)" >&2
      exit 1
    fi
    ncsplit=$build_dir/ncsplit
  fi

  # The two helpers are single files, built apart from the product's CMake
  # so that the benchmark adds nothing to the product's build.
  tools_dir=$build_dir/bench-tools
  mkdir -p "$tools_dir"
  local tool
  for tool in generate_program measure; do
    if [[ ! -x $tools_dir/$tool || $root/bench/$tool.cpp -nt $tools_dir/$tool ]]; then
      "$cxx" -std=c++20 -O2 -Wall -Wextra -Wpedantic -o "$tools_dir/$tool" "$root/bench/$tool.cpp"
    fi
  done
  measure=$tools_dir/measure
}

# Sets `program` to the generated program of $1 lines for `seed`, writing it
# first unless the same size, seed and generator made it before.
bench_program() {
  local size=$1 generator_hash
  generator_hash=$(sha1sum "$root/bench/generate_program.cpp" | cut -c1-8)
  program=$out_dir/programs/program-$size-seed$seed-$generator_hash.nc
  if [[ ! -f $program ]]; then
    rm -f "$out_dir/programs/program-$size-seed$seed-"*.nc  # an older generator's
    "$tools_dir/generate_program" "$size" "$seed" "$program.tmp"
    mv "$program.tmp" "$program"
  fi
}

# The line limit that cuts $1 lines into about $2 parts. A closed part holds
# limit - 1 lines: the first copies limit - 3 input lines, every later one
# limit - 12 between its 9 header and 2 trailer lines.
bench_limit() {
  echo $(($1 / $2 + 12))
}
