#!/usr/bin/env bash
# wine-session.sh start|stop PREFIX
# Holds one Wine prefix, one wineserver and (without a display) one Xvfb for a whole test run,
# so each Windows test starts in well under a second. Ends only what it started.
set -u
here=$(dirname "$(readlink -f "$0")")
. "$here/wine-common.sh"

cmd=${1:?start or stop}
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
