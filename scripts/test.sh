#!/usr/bin/env bash
# The test command: installs what is missing, builds the native, win64 and win32 trees,
# runs every test (unit, wine, product), then prints the benchmarks' figures.
set -eu
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"

bash scripts/setup.sh
jobs=$(nproc)

configure() { # dir [toolchain]
  local dir=$1 tc=${2:-}
  if [ -n "$tc" ]; then
    cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE="cmake/$tc" >/dev/null
  else
    cmake -S . -B "$dir" >/dev/null
  fi
}

configure build/native
configure build/win64 mingw-w64-x86_64.cmake
configure build/win32 mingw-w64-i686.cmake

for tree in native win64 win32; do
  echo "=== build $tree"
  cmake --build "build/$tree" -j "$jobs"
done

status=0
log=$(mktemp)
for tree in native win64 win32; do
  echo "=== test $tree"
  ctest --test-dir "build/$tree" --output-on-failure -j "$jobs" -LE bench 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
done

if [ "$status" = 0 ] && [ "${ZELK_SKIP_BENCH:-0}" != 1 ]; then
  bash scripts/bench.sh
fi
# One closing line for all three trees.
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" |
        awk '{f+=$1; t+=$2} END {printf "%d passed, %d failed", t-f, f}')
rm -f "$log"
echo "tests: $total"
exit $status
