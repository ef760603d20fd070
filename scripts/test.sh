#!/usr/bin/env bash
# The test command: installs what is missing, builds the native, win64 and win32 trees, runs every
# test (unit, wine and product, the format check and the sanitizer trees; the Windows tests on both
# the x86_64 build and the shipped i686 build, the latter under the 32-bit Wine: natively where this
# machine executes 32-bit code, else on an emulated CPU), then prints the benchmarks' figures (native and x86_64, and i686 when it runs
# natively) and the time each layer took.
set -eu
top=$(dirname "$(readlink -f "$0")")/..
cd "$top"

times=()
layer_start=0
layer_begin() { layer_start=$(date +%s); }
layer_end() { # name
  local s=$(($(date +%s) - layer_start))
  times+=("$(printf '%-38s %3d:%02d' "$1" $((s / 60)) $((s % 60)))")
  echo "=== $1 took $((s / 60)) min $((s % 60)) s"
}

layer_begin
bash scripts/setup.sh
layer_end "setup"
jobs=$(nproc)
# How the kit runs the 32-bit programs on this machine (ZELK_WINE32_EMULATE=1 asks for the emulator).
if [ "$(bash scripts/wine32-kit.sh --mode)" = native ]; then
  i686_title="i686 natively"
else
  i686_title="i686 on the emulated CPU"
fi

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
  layer_begin
  cmake --build "build/$tree" -j "$jobs"
  layer_end "build $tree"
done

status=0

# Every Windows test of the x86_64 tree also runs on the shipped i686 binaries (benchmarks aside): a
# test registered for x86_64 only is a test guarded with ZELK_WIN64 where ZELK_WINE was meant.
test_names() { # tree [ctest options]
  local tree=$1
  shift
  ctest --test-dir "build/$tree" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort
}
x86_only=$(LC_ALL=C comm -23 <(test_names win64 -LE bench) <(test_names win32))
if [ -n "$x86_only" ]; then
  echo "=== i686: these Windows tests run on the x86_64 build only (guard them with ZELK_WINE):"
  echo "$x86_only" | sed 's/^/  /'
  status=1
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
run_tests() { # tree title
  echo "=== test $1 ($2)"
  layer_begin
  ctest --test-dir "build/$1" --output-on-failure -j "$jobs" -LE bench 2>&1 | tee -a "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
  layer_end "test $1 ($2)"
}
run_tests native "natively"

echo "=== format check"
bash scripts/format-check.sh || status=1

# The portable code again under ThreadSanitizer (the keyer's reader thread) and UBSan (every core).
echo "=== sanitizer trees"
layer_begin
bash scripts/sanitize.sh 2>&1 | tee -a "$log"
[ "${PIPESTATUS[0]}" = 0 ] || status=1
layer_end "sanitizer trees (tsan, ubsan)"
# The two Windows trees have a prefix, a wineserver and a display each, so the i686 tests (the slower,
# and much slower where every 32-bit instruction is emulated) can run beside the x86_64 ones with
# ZELK_TEST_PARALLEL=1 on four cores or more; their output then follows once both are done. By default
# they run one after the other: side by side, the emulation loads the machine enough to upset the
# window tests' timing.
if [ "$jobs" -ge 4 ] && [ "${ZELK_TEST_PARALLEL:-0}" = 1 ]; then
  i686_out=$(mktemp)
  i686_status=$(mktemp)
  (
    status=0
    times=() # this layer's own line, handed back through the status file
    run_tests win32 "$i686_title" >"$i686_out" 2>&1
    echo "$status ${times[0]}" >"$i686_status"
  ) &
  i686_pid=$!
  run_tests win64 "x86_64 under wine64"
  echo "=== (the i686 tests run alongside; their output follows when they are done)"
  wait "$i686_pid" || true
  cat "$i686_out"
  read -r i686_rc i686_time <"$i686_status" || i686_rc=1
  [ "$i686_rc" = 0 ] || status=1
  times+=("$i686_time (alongside the x86_64 tests)")
  # The summary counts the i686 results too; run_tests in the background wrote them to the log.
  rm -f "$i686_out" "$i686_status"
else
  run_tests win64 "x86_64 under wine64"
  run_tests win32 "$i686_title"
fi

if [ "$status" = 0 ] && [ "${ZELK_SKIP_BENCH:-0}" != 1 ]; then
  layer_begin
  bash scripts/bench.sh
  layer_end "benchmarks"
fi

echo "=== time per layer (min:s)"
printf '  %s\n' "${times[@]}"
# One closing line for all three trees.
total=$(sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$log" |
        awk '{f+=$1; t+=$2} END {printf "%d passed, %d failed", t-f, f}')
echo "tests: $total"
exit $status
