#!/usr/bin/env bash
# check_release.sh CMAKE OBJDUMP NM PACKAGE_DIR VERSION_HEADER MANUAL_SOURCE RULES_SOURCE ZELKTAP_IMPLIB
#                  STRIP PYTHON BUILT_EXE BUILT_ZELKTAP BUILT_MORVIK [WINE_RUN PREFIX STARTER]
# The release package as an operator receives it: named after the version the about box shows,
# holding exactly the product's files; the binaries are PE32, need no MinGW runtime DLL, carry the
# version resource (and the program its manifest) and are the build tree's files stripped of every
# symbol; the morvik.dll is the real keyer library; the manual is CP932 with CRLF, built from the
# current source, and covers every macro, tag and key of the key tables; the udev rule is the
# shipped one. The shipped libraries also pass the checks that the build tree's pass (keyer/, hook/
# beside this): the keyer check reads symbols, so it runs on the build-tree file the shipped one
# was stripped from.
# With the Wine runner, a prefix and the starter program, the unpacked ZelkL32.exe is also started under
# the 32-bit Wine: its window appears and it ends with exit code 0 on WM_CLOSE.
set -u
here=$(dirname "$(readlink -f "$0")")
cmake=${1:?cmake} objdump=${2:?objdump} nm=${3:?nm} package_dir=${4:?package dir} version_header=${5:?version.h}
manual_source=${6:?manual source} rules_source=${7:?rules source} zelktap_implib=${8:?ZelkTap import library}
strip=${9:?strip} python=${10:?python} built_exe=${11:?built ZelkL32.exe} built_zelktap=${12:?built ZelkTap.dll}
built_morvik=${13:?built morvik.dll}
wine_run=${14:-} wine_prefix=${15:-} starter=${16:-}
fail=0
err() { echo "FAIL: $*"; fail=1; }

version=$(sed -n 's/^#define ZELKL32_VERSION "\([^"]*\)".*/\1/p' "$version_header")
[ -n "$version" ] || { err "no ZELKL32_VERSION in $version_header"; exit 1; }
zip="$package_dir/ZelkL32-$version.zip"
[ -f "$zip" ] || { err "no package $zip"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Exactly these entries (folders aside), each once.
expected="ZelkHL.txt
ZelkL32.exe
ZelkTap.dll
linux/60-morvik.rules
morvik.dll"
entries=$("$cmake" -E tar tf "$zip") || { err "cannot list $zip"; exit 1; }
listed=$(grep -v '/$' <<<"$entries" | sed 's|^\./||' | LC_ALL=C sort)
if [ "$listed" != "$expected" ]; then
  err "package entries differ from the release's files"
  diff <(echo "$expected") <(echo "$listed")
fi
(cd "$work" && "$cmake" -E tar xf "$zip") || { err "cannot unpack $zip"; exit 1; }

# --- binaries -----------------------------------------------------------------------------------
# What an operator's Windows already has; anything else must be in the package.
system_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|shlwapi|advapi32|ole32|oleaut32|msvcrt|winspool\.drv|hid|setupapi|ntdll|imm32|uxtheme|version|winmm)(\.dll)?$'
# The MinGW runtimes that a build without static runtimes would need.
mingw_dlls='^(libgcc_s|libstdc\+\+|libwinpthread|libgomp|libssp|libatomic|libquadmath|mingwm10)'
for bin in ZelkL32.exe ZelkTap.dll morvik.dll; do
  f="$work/$bin"
  [ -f "$f" ] || continue
  "$objdump" -f "$f" | grep -q 'file format pei-i386' || err "$bin: not a PE32 i386 image"
  headers=$("$objdump" -p "$f") || { err "$bin: objdump cannot read it"; continue; }
  grep -qE '^Magic[[:space:]]+010b' <<<"$headers" || err "$bin: optional header is not PE32"
  while read -r dll; do
    [ -z "$dll" ] && continue
    if grep -qiE "$mingw_dlls" <<<"$dll"; then
      err "$bin imports the MinGW runtime $dll"
    elif ! grep -qiE "$system_dlls" <<<"$dll" && [ ! -f "$work/$dll" ]; then
      err "$bin imports $dll, which is neither a Windows library nor in the package"
    fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
done
grep -qi 'DLL Name: ZelkTap.dll' <<<"$("$objdump" -p "$work/ZelkL32.exe" 2>/dev/null)" ||
  err "ZelkL32.exe does not import ZelkTap.dll"

# The real keyer library exports exactly the eighteen functions; the emulated one has more and
# talks to no HID device.
morvik_headers=$("$objdump" -p "$work/morvik.dll" 2>/dev/null)
exports=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$morvik_headers" |
          sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p')
want_exports="morvikClose morvikGetVersion morvikGetWPM morvikIsTxBusy morvikOpen morvikPutChar morvikPutCode
morvikReadData morvikSetCallbackWindow morvikSetPTT morvikSetPTTParam morvikSetPaddle morvikSetSideTone
morvikSetWPM morvikSetWeight morvikTxCancel morvikWriteCmd morvikWriteData"
if [ "$exports" != "$(tr ' ' '\n' <<<"$want_exports" | sed '/^$/d')" ]; then
  err "morvik.dll does not export exactly the eighteen keyer functions (the emulated keyer?)"
  echo "$exports" | sed 's/^/  /'
fi
grep -qi 'DLL Name: hid.dll' <<<"$morvik_headers" || err "morvik.dll does not use hid.dll (the emulated keyer?)"
# Stripped fully, and otherwise the very files the build tree's checks looked at: the same options
# as release/CMakeLists.txt (--preserve-dates keeps the PE time stamp, so the bytes must be equal).
for pair in "ZelkL32.exe:$built_exe" "ZelkTap.dll:$built_zelktap" "morvik.dll:$built_morvik"; do
  bin=${pair%%:*} built=${pair#*:}
  [ -f "$work/$bin" ] || continue
  if ! "$strip" --strip-all --preserve-dates -o "$work/stripped-$bin" "$built"; then
    err "cannot strip $built"
  elif ! cmp -s "$work/stripped-$bin" "$work/$bin"; then
    err "$bin is not the build tree's $bin stripped of its symbols"
  fi
  [ -z "$("$nm" "$work/$bin" 2>/dev/null)" ] || err "$bin still holds symbols"
done
"$python" "$here/check_resources.py" "$version_header" "$work/ZelkL32.exe" "$work/ZelkTap.dll" "$work/morvik.dll" \
  >"$work/resources.log" || { err "version resource or manifest"; sed 's/^/  /' "$work/resources.log"; }
bash "$here/../keyer/check_morvik_dll.sh" "$objdump" "$nm" "$built_morvik" >"$work/morvik.log" ||
  { err "the shipped morvik.dll fails the keyer library's check"; sed 's/^/  /' "$work/morvik.log"; }
bash "$here/../hook/check_zelktap.sh" "$objdump" "$work/ZelkTap.dll" "$zelktap_implib" >"$work/zelktap.log" ||
  { err "the shipped ZelkTap.dll fails the hook library's check"; grep -v '^ok' "$work/zelktap.log" | sed 's/^/  /'; }

# --- manual -------------------------------------------------------------------------------------
manual="$work/ZelkHL.txt"
if ! iconv -f CP932 -t UTF-8 "$manual" >"$work/manual.utf8" 2>"$work/iconv.err"; then
  err "ZelkHL.txt is not CP932: $(cat "$work/iconv.err")"
fi
[ -s "$manual" ] || err "ZelkHL.txt is empty"
bare_lf=$(LC_ALL=C grep -c -v $'\r$' "$manual")
[ "$bare_lf" = 0 ] || err "ZelkHL.txt: $bare_lf lines do not end in CRLF"
LC_ALL=C grep -q $'\r.' "$manual" && err "ZelkHL.txt: a CR stands inside a line"
[ "$(tail -c 2 "$manual" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || err "ZelkHL.txt does not end with CRLF"
# Built from the current source, with the version filled in.
tr -d '\r' <"$work/manual.utf8" >"$work/manual.lf"
if ! sed "s|@ZELKL32_VERSION@|$version|g" "$manual_source" | cmp -s - "$work/manual.lf"; then
  err "ZelkHL.txt in the package is not the manual built from $manual_source"
fi
text="$work/manual.lf"
grep -qF "Ver.$version" "$text" || err "the manual does not name version $version"

must_mention=(
  '$M' '$C' '$R' '$N' '$G' '$A'
  '[AR]' '[KN]' '[VA]' '[BK]' '[ﾎﾚ]' '[ﾗﾀ]'
  'ZelkL32.ini' 'MORVIK Ver.?' 'Logger32' 'linux/60-morvik.rules' 'DisableHidraw' 'ja_JP.UTF-8'
  'ZelkL32.exe' 'ZelkTap.dll' 'morvik.dll'
)
for s in "${must_mention[@]}"; do
  grep -qF -- "$s" "$text" || err "the manual does not mention $s"
done

# The first column of a key table: rows indented by two spaces, the key, then two or more spaces.
table_keys() {
  sed -n "/^■ $1/,/^\(■\|====\)/p" "$text" | sed '1d;$d' |
    sed -n 's/^  \([^ ・].*[^ ]\)  \+[^ ].*$/\1/p' | sed 's/  .*//'
}
check_table() {
  local title=$1
  shift
  local keys
  keys=$(table_keys "$title")
  [ -n "$keys" ] || { err "the manual has no key table \"■ $title\""; return; }
  local k
  for k in "$@"; do
    grep -qxF -- "$k" <<<"$keys" || err "key table \"$title\" has no row for $k"
  done
}
check_table 'Logger32 の画面でのキー' \
  'F1～F12' 'Ctrl+F8' 'Ctrl+F12' 'Esc' 'Ctrl+PageUp' 'Ctrl+PageDown' 'Shift+Ctrl+Y' 'Shift+Ctrl+U' \
  'Shift+Ctrl+F' 'Ctrl+Z' 'TAB'
check_table 'ZelkL32 のウィンドウでのキー' \
  'F1～F12' 'Shift+F1～F12' 'Ctrl+F8' 'Ctrl+F11' 'Ctrl+F12' 'Esc' 'PageUp' 'PageDown' 'Shift+Y' 'Shift+U' \
  'Shift+F' 'Ctrl+Z' 'Ctrl+W' 'Alt+K' 'Enter' 'Backspace' 'TAB' '右クリック' \
  'Ctrl+X' 'Shift+Delete' 'Ctrl+C' 'Ctrl+Insert' 'Ctrl+V' 'Shift+Insert' 'Alt+Backspace'

# Every menu item, option label and page the operator sees is named as the program shows it (the
# mnemonic's & dropped, the key name after the tab left off), whole on one line, so that Notepad's
# search finds it. Texts of one kanji (秒, 前, 後: fewer than four bytes) and the controls that are
# never shown are left out.
src_top=$(readlink -f "$here/../../..")
screen_texts() {
  sed -n '/ MENU$/,/^END$/p' "$src_top/app/win/ZelkL32.rc"
  grep -h -E '^[[:space:]]*(PUSHBUTTON|DEFPUSHBUTTON)' "$src_top/app/win/ZelkL32.rc"
  cat "$src_top/app/win/options/options_sheet.rc"
}
labels=$(screen_texts | grep -v 'NOT WS_VISIBLE' |
  sed -n -E 's/^[[:space:]]*(MENUITEM|POPUP|CONTROL|LTEXT|RTEXT|GROUPBOX|PUSHBUTTON|DEFPUSHBUTTON|AUTOCHECKBOX|AUTORADIOBUTTON|CAPTION|IDS_[A-Z_]+)[[:space:]]+"([^"]*)".*/\2/p' |
  sed 's/\\t.*//; s/&//g' | LC_ALL=C grep -P '[\x80-\xFF]' | LC_ALL=C awk 'length($0) >= 4' | LC_ALL=C sort -u)
[ "$(wc -l <<<"$labels")" -ge 40 ] || err "found only $(wc -l <<<"$labels") texts of the program's windows to look for"
while IFS= read -r label; do
  [ -z "$label" ] && continue
  grep -qF -- "$label" "$text" || err "the manual does not name \"$label\" as the program shows it, on one line"
done <<<"$labels"

# --- udev rule ----------------------------------------------------------------------------------
rules="$work/linux/60-morvik.rules"
cmp -s "$rules" "$rules_source" || err "linux/60-morvik.rules differs from $rules_source"
rule=$(grep -v '^[[:space:]]*#' "$rules" | grep -v '^[[:space:]]*$')
[ "$(wc -l <<<"$rule")" = 1 ] || err "the udev rule file should hold one rule"
for part in 'SUBSYSTEM=="hidraw"' 'ATTRS{idVendor}=="0bfe"' 'ATTRS{idProduct}=="0e00"' 'TAG+="uaccess"'; do
  grep -qF -- "$part" <<<"$rule" || err "the udev rule lacks $part"
done
grep -qE 'MODE="0?6[0-7]6"' <<<"$rule" && err "the udev rule makes the keyer writable by every user"

# --- the program starts -------------------------------------------------------------------------
if [ -n "$wine_run" ]; then
  # In the folder the package was unpacked into, as the operator starts it.
  start_log=$(mktemp)
  if "$wine_run" --i686 "$wine_prefix" "$starter" "$work" >"$start_log" 2>&1; then
    grep '^ok: ' "$start_log"
  else
    err "the packaged ZelkL32.exe does not start and close under the 32-bit Wine"
    tail -20 "$start_log" | sed 's/^/  /'
  fi
  rm -f "$start_log"
fi

[ $fail = 0 ] && echo "ZelkL32-$version.zip: $(wc -l <<<"$listed") files, PE32 without MinGW DLLs or symbols, version resources and manifest, real morvik.dll, CP932 manual"
exit $fail
