#!/usr/bin/env bash
# wine-session.sh [--i686] start|stop PREFIX
# Holds one Wine prefix, one wineserver and (without a display) one Xvfb for a whole test run,
# so each Windows test starts in well under a second (x86_64) or about two (--i686 where the 32-bit
# programs run on the emulated CPU). Ends only what it started.
set -u
here=$(dirname "$(readlink -f "$0")")
. "$here/wine-common.sh"

kind_option=
if [ "${1:-}" = --i686 ]; then
  kind_option=--i686
  shift
fi
cmd=${1:?start or stop}
if [ -n "$kind_option" ] && [ "$cmd" = start ]; then
  # The kit is made here when the set-up has not made it yet.
  bash "$here/wine32-kit.sh" || exit 1
  wine_kind i686 || exit 1
fi
wine_env "${2:?prefix}"
session="$WINEPREFIX.session"

case "$cmd" in
  start)
    "$0" stop "$WINEPREFIX"
    wine_prefix_ready || exit 1
    wine_desktop on
    XVFB_PID=
    if [ -z "${DISPLAY:-}" ]; then
      xvfb_start || exit 1
    fi
    # A persistent wineserver for this prefix, ended by 'stop'.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1
    printf 'DISPLAY=%s\nXVFB_PID=%s\n' "$DISPLAY" "${XVFB_PID:-}" >"$session"
    # Xvfb must outlive this script: detach it from our job.
    [ -n "${XVFB_PID:-}" ] && disown "$XVFB_PID" 2>/dev/null
    exit 0
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null
    if [ -f "$session" ]; then
      pid=$(sed -n 's/^XVFB_PID=//p' "$session")
      [ -n "$pid" ] && kill "$pid" 2>/dev/null
      rm -f "$session"
    fi
    exit 0
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
