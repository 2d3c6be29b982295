#!/usr/bin/env bash
# Installs the package into a clean Debian 12 system made by debootstrap, with apt resolving
# its dependencies; runs the installed programs there (the tokenizer, the editor's batch mode
# and its window, which must find the help and the tips, and the loader, both the one
# ZirkoLoader is and the one Zirkow carries), checks that the desktop databases know the
# types, then removes the package and checks that they forget them. Needs root,
# debootstrap and Debian's package mirror; it takes minutes, so it is no part of the tests.
# Usage: chroot-install.sh DEB [ROOT_DIR]   (a ROOT_DIR given is kept, and reused next time)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(realpath "$1")
root=${2:-}
keep=1
if [ -z "$root" ]; then
  root=$(mktemp -d)
  chmod 755 "$root"  # apt downloads as its own user
  keep=0
fi
root=$(realpath "$root")

cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  if ((!keep)); then rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT

[ -x "$root/usr/bin/apt-get" ] || debootstrap --variant=minbase bookworm "$root"
cp "$deb" "$here/../../examples/blink.tm2" "$here/../../examples/counter.tma" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
chroot "$root" env DEBIAN_FRONTEND=noninteractive DEB="/tmp/$(basename "$deb")" sh -ec '
  apt-get update -qq
  apt-get install -y -qq "$DEB" > /tmp/apt.log
  zirko-tokenize /tmp/blink.tm2
  cd /tmp
  export QT_QPA_PLATFORM=offscreen HOME=/tmp
  Zirkow /Tokenize blink.tm2 > out.txt
  grep -q "401-File(s) Tokenized Successfully." out.txt
  ZIRKO_STARTUP_PROBE=1 Zirkow > probe.txt
  grep -qxF "help=/usr/share/zirko/Help/BASIC Zirko Help" probe.txt
  grep -qxF "tips=/usr/share/zirko/Zirko_Tips.txt" probe.txt
  grep -qxF "loader=carried" probe.txt
  zirko-tokenize --object-code bell.obj --executable bell counter.tma
  ZirkoLoader /GetInfo bell.obj > info.txt
  grep -q "INF:051-COMPANY=Korvane, Inc. PRODUCT=BASIC Zirko 2A" info.txt
  ./bell /GetInfo > info.txt
  grep -q "INF:051-COMPANY=Korvane, Inc. PRODUCT=BASIC Zirko 2A" info.txt
  grep -q "^50:text/x-zirko-tm2:\*\.tm2$" /usr/share/mime/globs2
  grep -q "^text/x-zirko-tm2=zirko-editor.desktop;" /usr/share/applications/mimeinfo.cache
  [ "$(readlink -f "/usr/share/zirko/Help/BASIC Zirko Help")" = /usr/bin/HelpView ]
  apt-get remove -y -qq zirko > /tmp/apt.log
  ! grep -q zirko /usr/share/mime/globs2
  ! grep -q zirko /usr/share/applications/mimeinfo.cache
'
echo "chroot-install: $(basename "$deb") installs, runs and removes on Debian 12"
