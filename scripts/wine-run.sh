#!/usr/bin/env bash
# wine-run.sh [--i686] PREFIX PROGRAM.exe [ARGS...]
# Runs one Windows program under Wine with code page 932: an x86_64 one under wine64, with --i686 a
# 32-bit one under the kit's 32-bit Wine, natively or on the emulated CPU (wine-common.sh). Uses the
# display of a running session (wine-session.sh) when there is one; otherwise starts its own Xvfb when
# no display is set, and stops it and its own wineserver afterwards.
set -u
here=$(dirname "$(readlink -f "$0")")
. "$here/wine-common.sh"

if [ "${1:-}" = --i686 ]; then
  wine_kind i686 || exit 1
  shift
fi
wine_env "${1:?prefix}"
shift
program=${1:?program}
shift

own_session=0
session="$WINEPREFIX.session"
XVFB_PID=
if [ -f "$session" ] && pid=$(sed -n 's/^XVFB_PID=//p' "$session") && { [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null; }; then
  export DISPLAY=$(sed -n 's/^DISPLAY=//p' "$session")
else
  own_session=1
  wine_prefix_ready || exit 1
  wine_desktop on
  if [ -z "${DISPLAY:-}" ]; then
    xvfb_start || exit 1
  fi
fi

# Wine's own helper processes (services, the desktop) inherit our output and outlive the program;
# going through a file keeps them off the caller's pipe, so the caller sees the end of the program.
out=$(mktemp)
wine_cmd "$WINE" "$program" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"

if [ "$own_session" = 1 ]; then
  "$WINESERVER" -k 2>/dev/null
  xvfb_stop
fi
exit $rc
