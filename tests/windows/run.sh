#!/usr/bin/env bash
# The Windows build under wine: first its unit tests, then ncsplit.exe beside
# the Linux ncsplit on the same inputs with the same piped keys. Every case
# must give the same exit status, the same printed screen and the same
# parts, byte for byte.
#
#   tests/windows/run.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
#
# Wine runs without a display, in a prefix of the Windows build's own.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
export WINEDEBUG=-all WINEPREFIX=$windows_build/wine-prefix
unset DISPLAY WAYLAND_DISPLAY

linux_ncsplit=$linux_build/ncsplit
windows_ncsplit=$windows_build/ncsplit.exe

# One file that runs on its own: no DLL beside it but those of Windows.
if x86_64-w64-mingw32-objdump -p "$windows_ncsplit" | grep -i "DLL Name" |
    grep -viE "DLL Name: (kernel32|msvcrt|user32|advapi32)\.dll"; then
  echo "test-windows: ncsplit.exe needs a DLL that Windows does not have" >&2
  exit 1
fi

# The prefix is made once, before the tests start wine in parallel, and
# without the .NET and HTML runtimes, which nothing here needs and whose
# installers would otherwise be offered.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  wineserver --wait
fi

ctest --test-dir "$windows_build" --output-on-failure -j "$(nproc)"

work=$windows_build/compare
rm -rf "$work"
mkdir -p "$work/inputs"
inputs=$work/inputs

g++ -std=c++20 -O2 -o "$work/generate_program" "$root/bench/generate_program.cpp"
"$work/generate_program" 3000 3 "$inputs/g3000.nc"
"$work/generate_program" 20000 1 "$inputs/g20000.nc"
"$work/generate_program" 60000 2 "$inputs/g60000.nc"
cp "$root/examples/pocket.nc" "$inputs/"
# The line rules at their edges: CR CR, LFs after a CR, an LF alone, LF CR,
# a line of 300 bytes, code page 866 letters and every other byte value but
# CR and 0x1A, a lone "N" line saved for last, then the end of text (0x1A)
# with bytes after it that must never be read.
{
  printf '%%1234\r\nG90 G17\r\nG00 Z50.\r\nN4 T1 M06\r\nN5 S2000 M03\r\n'
  printf 'N6 X1 Y2 Z3\r\r\n\n\nN7 G01 X-4.5\nY.25\n\rZ+5 (\x8f\x80\x91\x91)\r\n'
  head -c 300 /dev/zero | tr '\0' 'X'
  printf '\r\n'
  for byte in $(seq 1 255); do
    # shellcheck disable=SC2059  # the byte is made by the format
    if [[ $byte -ne 13 && $byte -ne 26 ]]; then printf "\\x$(printf %02x "$byte")"; fi
  done
  printf '\r\n'
  for i in $(seq 10 80); do printf 'N%d G01 X%d.5 Y-%d Z%d.\r\n' "$i" "$i" "$i" "$((i % 7))"; done
  printf 'N\r\n\x1aNEVER READ\r\n'
} >"$inputs/edges.nc"
# Lines that do not begin with their own N word, a block-delete slash, X, Z
# and "%" inside comments, and an end exactly at a part's limit.
{
  printf '%%1\r\n(PART)\r\nG90 G17\r\nT01 M06 (ToolNumber)\r\n/S800 M03\r\n'
  printf 'G00X10.Y20.Z5.\r\nG01Z-2.5F100\r\nX30.\r\n(X,Y OF START POSITION)\r\n'
  printf '(PASS 3 Z-LEVEL -2.5) (FEED 80%%)\r\nX40.\r\n'
} >"$inputs/words.nc"
mkdir "$inputs/folder.nc"

# case name, input files to copy, keys piped in (printf format), arguments,
# and the environment variables set for the run.
cases=(
  "example-200|pocket.nc|pocket.nc\n200\n|"
  "example-10|pocket.nc|pocket.nc\n10\n|"
  "example-13-edited|pocket.nc|pockx\bet.nc\n1,3\n|"
  "example-escape|pocket.nc|wrong\x1bpocket.nc\n  13abc\n|"
  "example-arguments|pocket.nc||pocket.nc 50"
  "generated-3000-13|g3000.nc|g3000.nc\n13\n|"
  "generated-20000-200|g20000.nc|g20000.nc\n200\n|"
  "generated-60000-1000|g60000.nc|g60000.nc\n1000\n|"
  "generated-60000-7000|g60000.nc|g60000.nc\n7000\n|"
  "edges-20|edges.nc|edges.nc\n20\n|"
  "words-13|words.nc|words.nc\n13\n|"
  "missing-file|pocket.nc|missing.nc\n|"
  "missing-folder|pocket.nc|nowhere/pocket.nc\n|"
  "empty-name|pocket.nc|\n|"
  "folder-as-input|folder.nc|folder.nc\n|"
  "limit-overflow|pocket.nc|pocket.nc\n1E39\n|"
  "no-keys|pocket.nc||"
  "usage-error|pocket.nc||--no-such-option"
  "check-example|pocket.nc||--check pocket.nc 10"
  "check-generated-json|g20000.nc||--check --json --safe-cuts g20000.nc 200"
  "check-picture|g20000.nc||--check --svg cuts.svg g20000.nc 200"
  "no-coprocessor|pocket.nc|pocket.nc\n200\n||87=F"
  "coprocessor-declared|pocket.nc|pocket.nc\n200\n||87=yes"
)

# Runs one binary in a fresh folder; leaves its parts, its screen and its
# exit status there.
# $1 is the command that starts the binary, with the variables set for it.
run_case() {
  local command=$1 folder=$2 files=$3 keys=$4 arguments=$5 file
  mkdir -p "$folder"
  for file in $files; do cp -r "$inputs/$file" "$folder/"; done
  local status=0
  # shellcheck disable=SC2086,SC2059  # split as on a command line; the keys are a format
  (cd "$folder" && printf "$keys" | $command $arguments >screen.out 2>error.out) || status=$?
  echo "$status" >"$folder/status.out"
}

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name files keys arguments environment <<<"$entry"
  # Wine passes no variable whose name begins with a digit (87) into
  # Windows, so there the console's own command sets it.
  windows_command="wine $windows_ncsplit"
  if [[ -n $environment ]]; then
    windows_command="wine cmd /c set $environment&& $(winepath -w "$windows_ncsplit")"
  fi
  run_case "env $environment $linux_ncsplit" "$work/$name/linux" "$files" "$keys" "$arguments"
  run_case "$windows_command" "$work/$name/windows" "$files" "$keys" "$arguments"
  parts=$(find "$work/$name/linux" -name 'NUM_____.*' | wc -l)
  # The usage message names the program as it was started; everything
  # else must be the same, byte for byte.
  if diff -r --brief --exclude=error.out "$work/$name/linux" "$work/$name/windows"; then
    echo "same: $name (exit status $(cat "$work/$name/linux/status.out"), $parts parts)"
  else
    echo "DIFFERENT: $name (in $work/$name)" >&2
    failures=$((failures + 1))
  fi
done

if ((failures > 0)); then
  echo "test-windows: $failures case(s) differ between ncsplit.exe and ncsplit" >&2
  exit 1
fi
echo "test-windows: ncsplit.exe and ncsplit agree in all ${#cases[@]} cases"
