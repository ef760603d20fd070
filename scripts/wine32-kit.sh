#!/usr/bin/env bash
# wine32-kit.sh [--print-dir | --mode]
# Makes the kit that runs the shipped 32-bit (i686) programs on this 64-bit machine: Debian's i386 Wine
# of the installed wine64's version, unpacked into a folder. Some machines execute 32-bit x86 code and
# some do not (a kernel without IA-32 emulation, or a hypervisor that runs 64-bit user code only): the
# kit checks once per machine (and boot) whether this one does, and then starts the i386 Wine natively;
# elsewhere it starts it on a user-mode emulator of the 32-bit CPU (qemu-i386, version 10 or later:
# older ones ignore MAP_FIXED_NOREPLACE and Wine then takes over a minute of CPU to start). Both ways
# stay in the kit. ZELK_WINE32_EMULATE=1 in the environment takes the emulator on any machine.
# The machine's package state is not touched: apt-get works on lists and a cache of the kit's own, and
# the packages are unpacked with dpkg -x.
#
# The kit lives outside the build trees (ZELK_WINE32_KIT, default ~/.cache/zelkl32/wine-i686), so that
# a fresh build tree or another clone on the same machine reuses it; it is made once per Wine version
# and kept until that changes; a kit of an earlier form gets the current launcher without a download.
# Safe to run again and from several processes at once.
#   --print-dir  prints the kit's folder
#   --mode       prints how the i686 programs run here: "native" or "emulated" (the kit must be made)
set -eu

kit=${ZELK_WINE32_KIT:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/zelkl32/wine-i686}
if [ "${1:-}" = --print-dir ]; then
  echo "$kit"
  exit 0
fi

# The form of the kit's launcher: a kit of an earlier form gets it written again, without a download.
launcher_form=2

boot_id() { cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown; }

# Whether this machine executes 32-bit x86 code: the kernel starts the kit's i386 loader, which then
# tells its version. Where it cannot, the exec fails (ENOEXEC) before any 32-bit instruction runs.
probe() {
  if "$kit/root/lib/ld-linux.so.2" --version >/dev/null 2>&1; then echo native; else echo emulated; fi
}

# This machine's way, probed once per boot (a kernel option or another machine under the same cache
# can change it) and kept in $kit/cpu-mode as "BOOT-ID native|emulated", which the launcher reads.
cpu_mode() {
  local id boot how
  id=$(boot_id)
  if read -r boot how 2>/dev/null <"$kit/cpu-mode" && [ "$boot" = "$id" ] && [ -n "$how" ]; then
    echo "$how"
    return 0
  fi
  how=$(probe)
  echo "$id $how" >"$kit/cpu-mode.$$" && mv -f "$kit/cpu-mode.$$" "$kit/cpu-mode"
  echo "$how"
}

# The way the launcher takes here, as the test and run commands report it.
effective_mode() {
  local how
  how=$(cpu_mode)
  if [ "${ZELK_WINE32_EMULATE:-0}" = 1 ]; then echo emulated; else echo "$how"; fi
}

if [ "${1:-}" = --mode ]; then
  [ -f "$kit/launcher-$launcher_form" ] || { echo "wine32-kit: no kit in $kit" >&2; exit 1; }
  effective_mode
  exit 0
fi

wine_version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) ||
  { echo "wine32-kit: wine64 is not installed" >&2; exit 1; }
# The packages unpacked (the whole kit's mark in its first form), and the current launcher written.
unpacked="$kit/ready-$wine_version"
ready="$kit/launcher-$launcher_form"
if [ -f "$unpacked" ] && [ -f "$ready" ]; then
  cpu_mode >/dev/null
  exit 0
fi

mkdir -p "$kit"
exec 9>"$kit.lock"
flock 9
say() { echo "wine32-kit: $*"; }
started=$(date +%s)
bin="$kit/root/usr/lib/wine"

if [ ! -f "$unpacked" ]; then
  say "making the 32-bit Wine kit in $kit (once per Wine version; about 300 MB to download)"
  rm -rf "$kit/root" "$kit/root.new" "$kit/debs" "$kit"/ready-* "$kit"/launcher-* "$kit/cpu-mode"

  # --- apt-get of our own ---------------------------------------------------------------------------
  # The machine's Debian mirror, as its own apt sources name it, with the i386 architecture and the
  # backports suite (which has the qemu we need).
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(
    {
      # deb822 files: the URIs of a stanza whose suites hold the release's own name.
      awk -v c="$codename" '/^URIs:/{u=$2} /^Suites:/{for(i=2;i<=NF;i++) if($i==c) print u}' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null
      # one-line files: deb [options] URI suite components
      sed -n "s/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+${codename}[[:space:]].*/\2/p" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | head -1
  )
  [ -n "$mirror" ] || { echo "wine32-kit: no Debian mirror for $codename in /etc/apt/sources.list*" >&2; exit 1; }
  security=$(
    {
      awk -v c="$codename-security" '/^URIs:/{u=$2} /^Suites:/{for(i=2;i<=NF;i++) if($i==c) print u}' \
        /etc/apt/sources.list.d/*.sources 2>/dev/null
      sed -n "s/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+${codename}-security[[:space:]].*/\2/p" \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | head -1
  )

  apt_dir="$kit/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/etc/preferences.d" "$kit/debs"
  {
    echo "deb [arch=amd64,i386] $mirror $codename main"
    echo "deb [arch=amd64,i386] $mirror $codename-updates main"
    echo "deb [arch=amd64,i386] $mirror $codename-backports main"
    [ -z "$security" ] || echo "deb [arch=amd64,i386] $security $codename-security main"
  } >"$apt_dir/sources.list"
  apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/etc/none"
    -o "Dir::Etc::Preferences=$apt_dir/etc/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
    -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386"
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" -o "Acquire::Languages=none"
  )
  say "reading the package lists of $mirror ($codename, -updates, -backports, i386)"
  apt-get "${apt_opts[@]}" -qq update

  # --- the emulator --------------------------------------------------------------------------------
  # qemu-user of version 10 is built static: its programs need no libraries.
  # The newest version of 10 or later, whichever suite holds it.
  qemu_version=$(apt-cache "${apt_opts[@]}" madison qemu-user | awk -F'|' '{gsub(/ /,"",$2); print $2}' |
                 while read -r v; do
                   major=${v#*:}
                   major=${major%%.*}
                   [ "$major" -ge 10 ] 2>/dev/null && echo "$v"
                 done | head -1)
  [ -n "$qemu_version" ] || { echo "wine32-kit: no qemu-user of version 10 or later" >&2; exit 1; }

  # --- the i386 Wine --------------------------------------------------------------------------------
  # Everything wine32 of the installed version needs that is i386 (the amd64 rest is the machine's own).
  say "resolving wine32:i386 $wine_version"
  set_file="$kit/debs/set.txt"
  # Of the recommended packages, only the X libraries that the X11 driver loads when present (as it
  # finds them for wine64 on this machine): the windows then render as they do in the x86_64 runs.
  x_libs=(libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3 libxxf86vm1)
  apt-get "${apt_opts[@]}" -s -qq --no-install-recommends install "wine32:i386=$wine_version" \
    "libwine:i386=$wine_version" "${x_libs[@]/%/:i386}" 2>/dev/null |
    sed -n 's/^Inst \([^ ]*\) \(\[[^]]*\] \)\?(\([^ ]*\) .*\[\([a-z0-9]*\)\]).*/\1 \3 \4/p' |
    awk '$3=="i386" {sub(/:i386$/,"",$1); print $1 ":" $3 "=" $2}' >"$set_file"
  count=$(wc -l <"$set_file")
  [ "$count" -gt 50 ] || { echo "wine32-kit: could not resolve the i386 Wine ($count packages)" >&2; exit 1; }

  echo "qemu-user:amd64=$qemu_version" >>"$set_file"
  count=$((count + 1))
  say "downloading $count packages"
  (cd "$kit/debs" && xargs -a "$set_file" apt-get "${apt_opts[@]}" -qq download)

  say "unpacking into $kit/root"
  root="$kit/root.new"
  rm -rf "$root"
  mkdir -p "$root"
  for deb in "$kit"/debs/*.deb; do
    dpkg -x "$deb" "$root"
  done

  # --- fix-ups -------------------------------------------------------------------------------------
  # The unpacked i386 libraries find each other, and never the host's 64-bit ones.
  mkdir -p "$root/etc"
  : >"$root/etc/ld.so.conf"
  for d in lib/i386-linux-gnu usr/lib/i386-linux-gnu usr/lib/i386-linux-gnu/wine/i386-unix; do
    [ -d "$root/$d" ] && echo "/$d" >>"$root/etc/ld.so.conf"
  done
  ldconfig -r "$root" 2>/dev/null || ldconfig -r "$root"

  # Wine's i386 DLLs need the MinGW zlib1.dll (libz-mingw-w64, installed with wine64) beside them,
  # marked as one of Wine's own builtins: "Wine builtin DLL" and sixteen zero bytes at offset 64, as
  # Debian's post-install step of libwine writes it. Without it user32 fails to load.
  zlib=/usr/i686-w64-mingw32/lib/zlib1.dll
  [ -f "$zlib" ] || { echo "wine32-kit: no $zlib (libz-mingw-w64)" >&2; exit 1; }
  cp -f "$zlib" "$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  { printf 'Wine builtin DLL'; head -c 16 /dev/zero; } |
    dd of="$root/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll" bs=1 seek=64 conv=notrunc status=none

  # Wine starts 32-bit programs through "wine" (wine64 and wineboot do too): it becomes the launcher
  # below, the loader itself wine.real.
  root_bin="$root/usr/lib/wine"
  # Of qemu-user only the emulator of i386 is kept.
  [ -x "$root/usr/bin/qemu-i386" ] || { echo "wine32-kit: no qemu-i386 in the unpacked packages" >&2; exit 1; }
  find "$root/usr/bin" -name 'qemu-*' ! -name qemu-i386 -delete
  mv "$root_bin/wine" "$root_bin/wine.real"
  # The prefix is made by a wine64 beside this wine, so that wineboot's 32-bit step runs the kit's wine
  # and fills syswow64. That wine64 finds its own libraries relative to itself: the machine's, linked in.
  # The wineserver is the machine's 64-bit one, serving both sides; the i386 one could not start.
  cp -f /usr/lib/wine/wine64 "$root_bin/wine64"
  mkdir -p "$root/usr/lib/x86_64-linux-gnu"
  ln -sfn /usr/lib/x86_64-linux-gnu/wine "$root/usr/lib/x86_64-linux-gnu/wine"
  rm -f "$root_bin/wineserver32"

  rm -rf "$kit/root"
  mv "$root" "$kit/root"
  "$kit/root/usr/bin/qemu-i386" --version | head -1 | sed 's/^/wine32-kit: /'
  rm -rf "$kit/debs" "$apt_dir/archives"
  touch "$unpacked"
fi

if [ ! -f "$ready" ]; then
  # Started natively, the loader is wine.native: wine.real asking for the kit's i386 ld.so by its
  # absolute path instead of /lib/ld-linux.so.2, which the machine does not have. The kernel then loads
  # it as any i386 program, its heap after it high in memory. (Run as a program, ld.so would get its
  # heap at 4 MB, where 32-bit programs are linked to load, and Wine would move or refuse them.) The
  # path is appended to the file and the interpreter's program header pointed at it; the kernel reads
  # the name from the file alone.
  rm -f "$bin/ld-linux.so.2"
  python3 - "$bin/wine.real" "$bin/wine.native.new" "$(readlink -f "$kit/root/lib/i386-linux-gnu/ld-linux.so.2")" <<'EOF'
import struct, sys
src, dst, interp = sys.argv[1], sys.argv[2], sys.argv[3].encode() + b"\0"
data = bytearray(open(src, "rb").read())
assert data[:5] == b"\x7fELF\x01", "not a 32-bit ELF file"
phoff, = struct.unpack_from("<I", data, 28)
phentsize, phnum = struct.unpack_from("<HH", data, 42)
offset = (len(data) + 15) & ~15
for i in range(phnum):
    at = phoff + i * phentsize
    if struct.unpack_from("<I", data, at)[0] == 3:  # PT_INTERP
        struct.pack_into("<I", data, at + 4, offset)
        struct.pack_into("<I", data, at + 16, len(interp))
        break
else:
    sys.exit("no interpreter in " + src)
data += bytes(offset - len(data)) + interp
open(dst, "wb").write(data)
EOF
  chmod +x "$bin/wine.native.new"
  mv -f "$bin/wine.native.new" "$bin/wine.native"
  # Written beside and renamed over, as 32-bit programs of other runs may be starting through it.
  cat >"$bin/wine.new" <<'EOF'
#!/bin/bash
# Starts the i386 Wine loader with its libraries from the kit's root: wine.native directly where this
# machine executes 32-bit code (wine32-kit.sh found so on this boot), otherwise wine.real on the
# user-mode emulator of the 32-bit CPU; ZELK_WINE32_EMULATE=1 takes the emulator anyway. Wine's own
# starts of a 32-bit program come through here too, so a whole run takes one way.
here=$(dirname "$(readlink -f "$0")")
root=$(readlink -f "$here/../../..")
# The loader must not execute itself again: Debian's i386 Wine has no preloader to gain from it, and
# from inside the emulator the exec would reach a kernel that may not run 32-bit code.
export WINELOADERNOEXEC=1
if [ "${ZELK_WINE32_EMULATE:-0}" != 1 ] && read -r boot how 2>/dev/null <"$root/../cpu-mode" &&
  [ "$how" = native ] && [ "$boot" = "$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)" ]; then
  # The search path of the kit's ld.so.conf: the machine has no i386 libraries of its own (64-bit
  # programs that inherit it pass over the i386 ones).
  LD_LIBRARY_PATH="$root/lib/i386-linux-gnu:$root/usr/lib/i386-linux-gnu:$root/usr/lib/i386-linux-gnu/wine/i386-unix${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
  export LD_LIBRARY_PATH
  # Named "wine", as under the emulator: Wine starts a 64-bit program with the loader of its own name
  # and "64" (wine64 beside it), a 32-bit one with this launcher.
  exec -a wine "$here/wine.native" "$@"
fi
export QEMU_LD_PREFIX="$root"
exec "$root/usr/bin/qemu-i386" -0 wine "$here/wine.real" "$@"
EOF
  chmod +x "$bin/wine.new"
  mv -f "$bin/wine.new" "$bin/wine"
  rm -f "$kit"/launcher-*
  touch "$ready"
  say "i686 programs run $(cpu_mode | sed 's/^native$/natively (this machine executes 32-bit code)/; s/^emulated$/on the emulated CPU (this machine does not execute 32-bit code)/') ($(($(date +%s) - started)) s)"
fi
