#!/usr/bin/env bash
# make_manual.sh SOURCE.utf8 VERSION OUTPUT
# Writes the operator's manual as Notepad on a Japanese Windows reads it: code page 932 with CRLF
# line ends. The source stays UTF-8 with LF so that it is easy to edit and review. Fails on any
# character that code page 932 cannot hold, rather than writing a look-alike.
set -eu
src=${1:?source} version=${2:?version} out=${3:?output}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "make_manual: $src: $*" >&2; exit 1; }

grep -q $'\r' "$src" && fail "carriage return in the source (keep it LF)"
[ -z "$(tail -c 1 "$src")" ] || fail "the last line has no line end"
iconv -f UTF-8 -t UTF-8 "$src" >/dev/null 2>&1 || fail "not valid UTF-8"

# The version the about box shows; '|' cannot occur in it.
sed "s|@ZELKL32_VERSION@|$version|g" "$src" >"$tmp/text"
grep -q '@ZELKL32_VERSION@' "$tmp/text" && fail "version placeholder left"

if ! iconv -f UTF-8 -t CP932 "$tmp/text" >"$tmp/cp932" 2>"$tmp/err"; then
  fail "a character has no code in CP932: $(cat "$tmp/err")"
fi
# glibc writes some characters as the code of a look-alike (U+301C WAVE DASH as FULLWIDTH TILDE,
# U+2212 MINUS SIGN as FULLWIDTH HYPHEN-MINUS, U+00A5 YEN SIGN as the backslash): the text must
# come back from CP932 unchanged, or Notepad would show something else than was written.
iconv -f CP932 -t UTF-8 "$tmp/cp932" >"$tmp/back"
if ! cmp -s "$tmp/text" "$tmp/back"; then
  diff <(grep -n '' "$tmp/text") <(grep -n '' "$tmp/back") | sed -n 's/^< /  /p' >&2
  fail "these lines do not survive CP932 (use the FULLWIDTH forms, e.g. U+FF5E for the tilde)"
fi

# No CP932 byte is CR or LF (trail bytes start at 0x40), so this touches only line ends.
LC_ALL=C sed 's/$/\r/' "$tmp/cp932" >"$tmp/crlf"
mv "$tmp/crlf" "$out"
