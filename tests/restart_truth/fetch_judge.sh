#!/usr/bin/env bash
# Unpacks the independent RS274NGC interpreter `rs274` into JUDGE_DIR (default
# build/judge): apt-get download of the package and of the one library it
# needs that a plain Debian lacks, dpkg -x, never an installation. Quiet and
# idempotent: a judge that runs already is left alone.
set -euo pipefail
judge_dir="${1:-build/judge}"
rs274="$judge_dir/root/usr/bin/rs274"
library_path="$judge_dir/root/usr/lib:$judge_dir/root/usr/lib/x86_64-linux-gnu"

judge_runs() {
  [ -x "$rs274" ] && ! LD_LIBRARY_PATH="$library_path" ldd "$rs274" | grep -q 'not found'
}
judge_runs && exit 0

mkdir -p "$judge_dir/debs" "$judge_dir/root"
cd "$judge_dir/debs"
# The boost library of the interpreter's Python plug-in is missing from every
# plain Debian; the others of its ldd list are on most machines, and are
# fetched only where a package of them is not installed. The interpreter
# starts Python, which needs its standard library (judge.py points it there
# when it is unpacked here).
wanted="linuxcnc-uspace libboost-python1.74.0"
for package in libpython3.11 libpython3.11-minimal libpython3.11-stdlib \
  libedit2 libbsd0 libmd0 libtirpc3 libtirpc-common \
  libgssapi-krb5-2 libkrb5-3 libk5crypto3 libkrb5support0 libkeyutils1 libcom-err2 \
  libexpat1 libtinfo6 zlib1g; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
    wanted="$wanted $package"
done
# shellcheck disable=SC2086 # one word per package
apt-get download -qq $wanted >/dev/null 2>&1 || {
  apt-get update -qq >/dev/null
  apt-get download -qq $wanted >/dev/null
}
for deb in ./*.deb; do dpkg -x "$deb" ../root; done
cd - >/dev/null
if ! judge_runs; then
  echo "fetch_judge: $rs274 still misses libraries:" >&2
  LD_LIBRARY_PATH="$library_path" ldd "$rs274" | grep 'not found' >&2
  exit 1
fi
