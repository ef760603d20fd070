# Shared by wine-run.sh, wine-session.sh and run.sh: the environment every Windows program here runs in.
# shellcheck shell=bash

# Two kinds of Windows programs run here. x86_64 ones under the machine's wine64. i686 ones (the
# shipped build) under Debian's i386 Wine from the kit that scripts/wine32-kit.sh makes: natively where
# the machine executes 32-bit code, on a user-mode emulator of the 32-bit CPU where it does not (or
# with ZELK_WINE32_EMULATE=1). Their prefix is made by the kit's wine64, so that it has the 32-bit
# system folder (syswow64), and the machine's 64-bit wineserver serves both sides.
#   WINE        starts this kind's programs
#   WINE64      makes the prefix and runs Wine's own tools (regedit, reg, wineboot) natively
#   WINE_HOW    how this kind's programs run: "natively" or "on the emulated CPU"
WINE=/usr/lib/wine/wine64
WINE64=$WINE
WINE_HOW=natively
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINESERVER

# wine_kind x86_64|i686: which programs the following commands run. i686 needs the kit made.
wine_kind() {
  case "$1" in
    x86_64)
      WINE=/usr/lib/wine/wine64
      WINE64=$WINE
      WINE_HOW=natively
      ;;
    i686)
      local here kit mode
      here=$(dirname "${BASH_SOURCE[0]}")
      kit=$(bash "$here/wine32-kit.sh" --print-dir)
      if ! mode=$(bash "$here/wine32-kit.sh" --mode 2>/dev/null); then
        echo "wine: no 32-bit Wine kit in $kit: run scripts/setup.sh (or scripts/wine32-kit.sh)" >&2
        return 1
      fi
      WINE=$kit/root/usr/lib/wine/wine
      WINE64=$kit/root/usr/lib/wine/wine64
      if [ "$mode" = native ]; then WINE_HOW=natively; else WINE_HOW="on the emulated CPU"; fi
      ;;
    *)
      echo "wine: unknown kind of program '$1' (x86_64 or i686)" >&2
      return 2
      ;;
  esac
}

wine_env() {
  export WINEPREFIX="$1"
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko install prompts while the prefix is made.
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# Runs a Wine command. The ANSI code page follows the locale: ja_JP gives 932, as on a Japanese
# Windows (set for Wine only, so that the shell does not complain of a locale it has not generated).
wine_cmd() {
  env LC_ALL=ja_JP.UTF-8 "$@"
}

# The prefix's settings, once per prefix (the mark names their version):
# - Wine has no "ＭＳ ゴシック", "ＭＳ Ｐゴシック" or "MS UI Gothic": the program's windows ask for them by
#   name, so they are replaced by the IPA Gothic fonts (fonts-ipafont-gothic) and Japanese never shows as
#   boxes.
# - Wine draws the caption buttons, menu check marks and scroll arrows with its Marlett font. Debian's
#   Wine 8 looks for its own fonts (fonts-wine) under "/usr/share/wine/../fonts" and finds none of them,
#   so another font draws "0 1 r" instead of the symbols; the prefix's Fonts folder, which Wine always
#   reads, gets a copy of Marlett (README, step 2, does the same for the operator's prefix).
wine_marlett=/usr/share/wine/fonts/marlett.ttf
wine_prefix_settings() {
  local mark="$WINEPREFIX/.zelk-settings-3"
  [ -f "$mark" ] && return 0
  if [ -f "$wine_marlett" ]; then
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts" && cp -f "$wine_marlett" "$WINEPREFIX/drive_c/windows/Fonts/"
  fi
  local reg
  reg=$(mktemp --suffix=.reg)
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    printf '"%s"="IPAGothic"\r\n"%s"="IPAPGothic"\r\n"MS UI Gothic"="IPAPGothic"\r\n\r\n' "ＭＳ ゴシック" "ＭＳ Ｐゴシック"
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x1024"\r\n'
  } | iconv -f UTF-8 -t CP932 >"$reg"
  wine_cmd "$WINE64" regedit /S "$(wine_cmd "$WINE64" winepath -w "$reg" 2>/dev/null)" >/dev/null 2>&1 &&
    "$WINESERVER" -w && touch "$mark"
  rm -f "$reg"
}

# wine_desktop on|off: with a Wine desktop of its own (on Xvfb, for tests and screenshots) Wine draws the
# windows' captions and hides and destroys windows without waiting for a window manager that Xvfb does
# not have; off, the programs' windows sit on the operator's own desktop.
wine_desktop() {
  if [ "$1" = on ]; then
    wine_cmd "$WINE64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /t REG_SZ /d Default /f >/dev/null 2>&1
  else
    wine_cmd "$WINE64" reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1
  fi
  "$WINESERVER" -w
  return 0
}

# Makes the prefix once; concurrent callers wait for the first one.
wine_prefix_ready() {
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      wine_cmd "$WINE64" wineboot -i >/dev/null 2>&1
      "$WINESERVER" -w
    fi
    wine_prefix_settings
  ) 9>"$WINEPREFIX.lock"
}

# Starts Xvfb on a free display; sets XVFB_PID and DISPLAY.
xvfb_start() {
  local n
  for n in $(seq 91 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  done
  echo "wine: no free display for Xvfb" >&2
  return 1
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] || return 0
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
