#!/usr/bin/env bash
# check_zelkl32.sh OBJDUMP ZelkL32.exe
# The 32-bit program as the operator gets it: a PE32 window program that links the hook library,
# loads the keyer library only at run time (so a missing morvik.dll never stops it from starting),
# and needs nothing beyond the system's libraries and ZelkTap.dll.
set -u
objdump=${1:?objdump}
exe=${2:?exe}
fail=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

headers=$("$objdump" -h "$exe")
private=$("$objdump" -p "$exe")
check "PE32 for i386" grep -q 'file format pei-i386' <<<"$headers"
check "32-bit optional header" grep -q '^Magic.*010b' <<<"$private"
check "window program (subsystem 2)" grep -qE '^Subsystem[[:space:]]+00000002' <<<"$private"
dlls=$(printf '%s\n' "$private" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "imports ZelkTap.dll (got: $dlls)" grep -q 'ZELKTAP.DLL' <<<"$dlls"
check "does not import morvik.dll" bash -c '! grep -q MORVIK <<<"$1"' _ "$dlls"
check "no MinGW runtime DLL" bash -c '! grep -qE "LIBGCC|LIBSTDC|LIBWINPTHREAD" <<<"$1"' _ "$dlls"
allowed=" COMCTL32.DLL COMDLG32.DLL GDI32.DLL IMM32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL ZELKTAP.DLL "
for d in $dlls; do
  check "$d is a system library or ZelkTap.dll" grep -q " $d " <<<"$allowed"
done
# The keyer library is bound by name at run time: its export names are in the program as text.
check "binds morvikOpen by name" grep -qa 'morvikOpen' "$exe"
exit $fail
