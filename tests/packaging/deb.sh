#!/usr/bin/env bash
# The Debian package holds the programs, the desktop entry, the file types, the icon, the
# manual pages and the help, with its library dependencies, its cache refresh and the
# dialout hint; its stripped programs still run.
# Usage: deb.sh BUILD_DIR EXAMPLES_DIR [DEB]   (without DEB, cpack makes one to check)
set -euo pipefail
build=$1 examples=$2
check=deb
source "$(dirname "$0")/checks.sh"

deb=${3:-}
if [ -z "$deb" ]; then
  cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" > "$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
  deb=$(echo "$scratch"/package/*.deb)
fi

dpkg-deb --info "$deb" > "$scratch/info"
dpkg-deb --contents "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' \
  > "$scratch/contents"
field() { dpkg-deb --field "$deb" "$1"; }

[ "$(field Package)" = zirko ] || fail "package name $(field Package)"
[[ "$(basename "$deb")" == "zirko_$(field Version)_$(field Architecture).deb" ]] ||
  fail "file name $(basename "$deb") does not match the control file"
# dpkg-shlibdeps found the libraries; Qt's platform plugins are named by hand.
for dependency in libqt6core6 libqt6widgets6 libudev1 libc6 qt6-qpa-plugins; do
  grep -qE "^ Depends:.*\b$dependency\b" "$scratch/info" || fail "Depends lacks $dependency"
done
grep -q 'dialout' <<< "$(field Description)" || fail "the description has no dialout hint"
for script in postinst postrm; do
  grep -qE "^ +[0-9]+ bytes, +[0-9]+ lines +\* +$script " "$scratch/info" ||
    fail "no executable $script"
done

expect() { grep -qxF "$1" "$scratch/contents" || fail "the package lacks $1"; }
while read -r program; do
  expect "./usr/bin/$program"
done < "$build/packaging/programs.txt"
expect ./usr/share/applications/zirko-editor.desktop
expect ./usr/share/mime/packages/zirko.xml
expect ./usr/share/icons/hicolor/scalable/apps/zirko-editor.svg
expect ./usr/share/icons/hicolor/48x48/apps/zirko-editor.png
for page in Zirkow ZirkoLoader zirko-tokenize zirko-ports zirko-monitor zirko-sim; do
  expect "./usr/share/man/man1/$page.1.gz"
done
expect ./usr/share/zirko/Help/Index.htm
expect "./usr/share/zirko/Help/BASIC Zirko Help -> ../../../bin/HelpView"
expect ./usr/share/doc/zirko/copyright
expect ./usr/share/doc/zirko/changelog.gz

# What the package unpacks is usable as it is.
dpkg-deb --extract "$deb" "$scratch/root"
dpkg-deb --control "$deb" "$scratch/control"
sh -n "$scratch/control/postinst" && sh -n "$scratch/control/postrm" ||
  fail "a maintainer script does not parse"
report=$(desktop-file-validate "$scratch/root/usr/share/applications/zirko-editor.desktop" 2>&1) ||
  true
[ -z "$report" ] || fail "$report"
check_programs "$scratch/root/usr" "$examples"

finish "$(basename "$deb") is complete"
