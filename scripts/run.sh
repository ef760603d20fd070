#!/usr/bin/env bash
# run.sh [--i686]
# Runs ZelkL32 under Wine on the emulated keyer: installs what is missing, builds the 64-bit Windows
# tree, puts ZelkL32.exe, ZelkTap.dll and the emulated morvik.dll in a working folder of their own
# (build/run; the operator's ZelkL32.ini there is kept between runs) and starts the program.
# With --i686 it builds and starts the shipped 32-bit build instead, under the 32-bit Wine: natively
# where this machine executes 32-bit code, else on the emulated CPU (scripts/wine32-kit.sh; it says
# which).
# With a display ($DISPLAY) the operator uses it until closing it. Without one it runs a short
# demonstration on Xvfb: a memory is pressed and keyed, a screenshot is saved, the program is closed,
# and what was keyed is reported with its duration against the ideal PARIS timing.
#   ZELK_RUN_BUILD  the build tree (default build/win64, with --i686 build/win32)
#   ZELK_RUN_DIR    the working folder (default build/run)
#   ZELK_RUN_FN     the Fn button the demonstration presses (default 3)
set -eu
top=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
cd "$top"
. scripts/wine-common.sh

kind=x86_64
toolchain=cmake/mingw-w64-x86_64.cmake
default_build=build/win64
case "${1:-}" in
  "") ;;
  --i686)
    kind=i686
    toolchain=cmake/mingw-w64-i686.cmake
    default_build=build/win32
    ;;
  *)
    echo "usage: $0 [--i686]" >&2
    exit 2
    ;;
esac

build=$(readlink -m "${ZELK_RUN_BUILD:-$default_build}")
run_dir=$(readlink -m "${ZELK_RUN_DIR:-build/run}")
fn=${ZELK_RUN_FN:-3}

bash scripts/setup.sh
wine_kind "$kind"
[ "$kind" = x86_64 ] || echo "run: $kind $WINE_HOW"

echo "run: building the $kind ZelkL32 with the emulated keyer in $build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
fi
targets=(zelkl32_emulated_layout)
[ -n "${DISPLAY:-}" ] || targets+=(zelk_demo)
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}" >/dev/null

mkdir -p "$run_dir"
for f in ZelkL32.exe ZelkTap.dll morvik.dll; do
  cp -f "$build/program-emulated/$f" "$run_dir/"
done

# A prefix of its own, so the operator's runs and the tests never share Wine's state.
wine_env "$build/run-wineprefix"
echo "run: preparing Wine (the first time takes a little while)"
wine_prefix_ready

if [ -n "${DISPLAY:-}" ]; then
  # The operator's own desktop and window manager hold and frame the windows.
  wine_desktop off
  echo "run: starting ZelkL32 in $run_dir (close its window to end)"
  cd "$run_dir"
  wine_cmd "$WINE" ZelkL32.exe
  rc=$?
  "$WINESERVER" -w
  echo "run: ZelkL32 ended; its settings and the emulated keyer's morvik_emulated.log are in $run_dir"
  exit $rc
fi

# No display: a demonstration on a virtual one, in a Wine desktop that draws the frames.
XVFB_PID=
cleanup() {
  "$WINESERVER" -k 2>/dev/null || true
  xvfb_stop
}
trap cleanup EXIT
xvfb_start
wine_desktop on
echo "run: no display; demonstration on Xvfb $DISPLAY in $run_dir"
shot_bmp="$run_dir/screenshot.bmp"
shot_png="$run_dir/screenshot.png"
rm -f "$shot_bmp" "$shot_png"
out=$(mktemp)
set +e
wine_cmd "$WINE" "$build/tests/win/program/zelk_demo.exe" "$run_dir/ZelkL32.exe" "$run_dir" "$shot_bmp" "$fn" \
  >"$out" 2>&1 </dev/null
rc=$?
set -e
grep '^demo: ' "$out" | sed 's/^demo: /run: /' || true
if [ -f "$shot_bmp" ]; then
  convert "$shot_bmp" "$shot_png"
  rm -f "$shot_bmp"
  echo "run: screenshot: $shot_png"
fi
if [ $rc -ne 0 ]; then
  echo "run: the demonstration failed (exit code $rc); Wine's output:" >&2
  grep -v '^demo: ' "$out" | tail -20 >&2
fi
rm -f "$out"
exit $rc
