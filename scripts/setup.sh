#!/usr/bin/env bash
# Installs every Debian package the project needs, and only when one is missing, then the kit that
# runs the shipped 32-bit build: Debian's i386 Wine unpacked into a cache folder by
# scripts/wine32-kit.sh, started natively where the machine executes 32-bit code and on a user-mode
# emulator of the 32-bit CPU where it does not. The machine gets no i386 architecture: enabling
# multiarch would upgrade many 64-bit packages, and the kit serves both kinds of machine.
set -eu
here=$(dirname "$(readlink -f "$0")")

packages=(
  cmake make g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine64 fonts-wine xvfb xauth imagemagick fonts-ipafont-gothic
  clang libclang-rt-14-dev clang-format locales python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Wine names files through the Unix locale: without ja_JP.UTF-8 it cannot create a file whose name
# holds Japanese, as an operator's folders may.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "setup: generating the ja_JP.UTF-8 locale"
  sudo_cmd=
  [ "$(id -u)" = 0 ] || sudo_cmd=sudo
  if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  fi
  $sudo_cmd locale-gen >/dev/null
fi

# The 32-bit Wine kit: made once per Wine version, then only checked.
bash "$here/wine32-kit.sh"
