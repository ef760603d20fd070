#!/bin/sh
# link_case.sh setup|check DIR: the folder of the linked-file case. Wine cannot make a symbolic link
# itself, so the host makes them before the case and checks afterwards that they are still links.
set -eu
dir=$2
case $1 in
setup)
  rm -rf "$dir"
  mkdir -p "$dir/real"
  printf '[Keyer]\r\nWPM=25\r\n' >"$dir/real/ZelkL32.ini"
  printf 'old' >"$dir/real/qso.txt"
  ln -s real/ZelkL32.ini "$dir/ZelkL32.ini"
  ln -s "$dir/real/qso.txt" "$dir/qso.txt"
  ;;
check)
  test -L "$dir/ZelkL32.ini" || { echo "ZelkL32.ini is no longer a link"; exit 1; }
  test -L "$dir/qso.txt" || { echo "qso.txt is no longer a link"; exit 1; }
  ;;
esac
