#!/usr/bin/env bash
# check_zelktap.sh OBJDUMP ZelkTap.dll IMPORT_LIBRARY
# The 32-bit hook library as the operator gets it: PE32, the controller's operations and both hook
# procedures exported under names the program and the system can find, a section shared between
# processes that is writable, and nothing imported beyond the system's own libraries.
set -u
objdump=${1:?objdump}
dll=${2:?dll}
implib=${3:?import library}
fail=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

headers=$("$objdump" -h "$dll")
private=$("$objdump" -p "$dll")
exports=$(printf '%s\n' "$private" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')

check "PE32 for i386" grep -q 'file format pei-i386' <<<"$headers"
check "32-bit optional header" grep -q '^Magic.*010b' <<<"$private"
for name in HlHookProc MouseHookProc \
  _ZN7CHlHookC1Ev _ZN7CHlHookD1Ev _ZN7CHlHookD0Ev _ZTV7CHlHook \
  _ZN7CHlHook5StartEv _ZN7CHlHook4StopEv _ZN7CHlHook16SetDisplayWindowEP6HWND__ \
  _ZN7CHlHook9SetActionEj _ZN7CHlHook13SetHookAnywayEi _ZN7CHlHook10RequestMsgEv \
  _ZN7CHlHook11DispatchL32Ejl _ZN7CHlHook10DispatchHLEjl _ZN7CHlHook12DispatchN1MMEjl; do
  check "exports $name" grep -qE "\] $name\$" <<<"$exports"
done
shared=$(grep -A1 -E '^ *[0-9]+ \.shared ' <<<"$headers" | tail -1)
check ".shared section present" test -n "$shared"
check ".shared is shared between processes" grep -q 'SHARED' <<<"$shared"
check ".shared is writable data, not read-only" bash -c '! grep -q READONLY <<<"$1" && grep -q DATA <<<"$1"' _ "$shared"
# The 24 bytes of the block: six 32-bit fields.
check ".shared holds the six 32-bit fields" grep -qE '^ *[0-9]+ \.shared +00000018 ' <<<"$headers"
dlls=$(printf '%s\n' "$private" | sed -n 's/^\tDLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
check "imports only KERNEL32, MSVCRT, USER32 (got: $dlls)" test "$dlls" = "KERNEL32.DLL MSVCRT.DLL USER32.DLL "
check "import library names ZelkTap.dll" grep -qa 'ZelkTap.dll' "$implib"
exit $fail
