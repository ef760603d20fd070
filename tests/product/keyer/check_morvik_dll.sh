#!/usr/bin/env bash
# check_morvik_dll.sh OBJDUMP NM morvik.dll
# The product morvik.dll: PE32 for i386, exactly the eighteen exports in their order, undecorated,
# each bound to the stdcall function of that name with the right argument size, and imports from
# system libraries only.
set -u
objdump=${1:?objdump} nm=${2:?nm} dll=${3:?dll}
fail=0
err() { echo "FAIL: $*"; fail=1; }

expected="morvikClose@4 morvikGetVersion@4 morvikGetWPM@4 morvikIsTxBusy@4 morvikOpen@4 morvikPutChar@8
morvikPutCode@8 morvikReadData@8 morvikSetCallbackWindow@8 morvikSetPTT@8 morvikSetPTTParam@12 morvikSetPaddle@8
morvikSetSideTone@8 morvikSetWPM@8 morvikSetWeight@12 morvikTxCancel@4 morvikWriteCmd@8 morvikWriteData@12"

headers=$("$objdump" -p "$dll") || { err "objdump cannot read $dll"; exit 1; }
"$objdump" -f "$dll" | grep -q 'file format pei-i386' || err "not a PE32 i386 image"
grep -qE '^Magic[[:space:]]+010b' <<<"$headers" || err "optional header is not PE32"

# Export names in table order.
names=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] \(.*\)$/\1/p')
want=$(tr ' ' '\n' <<<"$expected" | sed '/^$/d; s/@.*//')
if [ "$names" != "$want" ]; then
  err "export names differ"
  diff <(echo "$want") <(echo "$names")
fi
grep -q '@' <<<"$names" && err "decorated export name"

# Each export's address is its own function's: the decorated symbol of that name and size.
image_base=$((16#$(sed -n 's/^ImageBase[[:space:]]*//p' <<<"$headers")))
rvas=$(sed -n '/Export Address Table -- Ordinal Base/,/^$/p' <<<"$headers" | sed -n 's/.*\] \([0-9a-f]*\) Export RVA.*/\1/p')
symbols=$("$nm" "$dll")
i=0
for entry in $expected; do
  i=$((i + 1))
  rva=$(sed -n "${i}p" <<<"$rvas")
  addr=$(sed -n "s/^\([0-9a-f]*\) T _${entry}\$/\1/p" <<<"$symbols" | head -1)
  if [ -z "$addr" ] || [ -z "$rva" ]; then
    err "no function _$entry or no address for export $i"
  elif [ $((16#$addr - image_base)) -ne $((16#$rva)) ]; then
    err "export $i is not bound to _$entry"
  fi
done

# Imports: system libraries only.
allowed='^(hid|setupapi|kernel32|user32|msvcrt|advapi32|ntdll)\.dll$'
while read -r name; do
  [ -z "$name" ] && continue
  grep -qiE "$allowed" <<<"$name" || err "imports $name"
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
grep -qi 'DLL Name: hid.dll' <<<"$headers" || err "does not import hid.dll"
grep -qi 'DLL Name: setupapi.dll' <<<"$headers" || err "does not import setupapi.dll"

[ $fail = 0 ] && echo "morvik.dll: PE32, 18 exports in order, system imports only"
exit $fail
