#!/usr/bin/env bash
# `cmake --install` into an empty prefix gives a tree that works wherever it is moved: the
# programs, the desktop entry, the file types, the icon, the manual pages and the help.
# Usage: install.sh BUILD_DIR HELP_DIR EXAMPLES_DIR
set -euo pipefail
build=$1 built_help=$2 examples=$3
check=install
source "$(dirname "$0")/checks.sh"

# Stripped, as a package installs: Zirkow must carry its loader all the same.
cmake --install "$build" --prefix "$scratch/prefix" --strip > "$scratch/install.log"
# Nothing may depend on where the tree was installed.
mv "$scratch/prefix" "$scratch/moved"
prefix=$scratch/moved

while read -r program; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is missing"
done < "$build/packaging/programs.txt"

# The desktop entry, the program it starts and its icon in every size.
entry=$prefix/share/applications/zirko-editor.desktop
report=$(desktop-file-validate "$entry" 2>&1) || true
[ -z "$report" ] || fail "$report"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$prefix/bin/$exec_program" ] || fail "the entry starts $exec_program, not in bin/"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable $icon"
pngs=0
for png in "$prefix"/share/icons/hicolor/*x*/apps/"$icon".png; do
  [ -f "$png" ] || continue
  pngs=$((pngs + 1))
  size=$(basename "$(dirname "$(dirname "$png")")")
  # The IHDR chunk holds width and height as 32-bit big-endian numbers at bytes 16 and 20.
  read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${width}x${height}" = "$size" ] || fail "$png is ${width}x${height}"
done
((pngs > 0)) || fail "no PNG of $icon"

# Each extension, in lower and upper case, has a glob; the database built from the
# installed packages maps it to a type the desktop entry opens.
globs=$(grep -ho 'pattern="[^"]*"' "$prefix"/share/mime/packages/*.xml)
XDG_DATA_DIRS=$prefix/share update-mime-database "$prefix/share/mime"
entry_types=";$(sed -n 's/^MimeType=//p' "$entry")"
for extension in tm1 bas tm2 tma tmb tmc tmd tmf; do
  for glob in "*.$extension" "*.${extension^^}"; do
    grep -qxF "pattern=\"$glob\"" <<< "$globs" || fail "no glob $glob"
  done
  type=$(awk -F: -v glob="*.$extension" '$3 == glob { print $2; exit }' \
    "$prefix/share/mime/globs2")
  [[ -n "$type" && "$entry_types" == *";$type;"* ]] ||
    fail ".$extension has the type '$type', which the desktop entry does not open"
done

for page in Zirkow ZirkoLoader zirko-tokenize zirko-ports zirko-monitor zirko-sim; do
  found=$(man -M "$prefix/share/man" -w "$page" 2>/dev/null) || true
  [ "$found" = "$prefix/share/man/man1/$page.1.gz" ] || fail "man finds no page $page"
done

# The help pages, and the link to the installed HelpView, relative.
help=$prefix/share/zirko/Help
link="$help/BASIC Zirko Help"
diff <(cd "$built_help" && find . -type f | sort) <(cd "$help" && find . -type f | sort) ||
  fail "the installed help pages differ from the built ones"
[[ -L "$link" && "$(readlink "$link")" != /* ]] || fail "$link is not a relative link"
[ "$(readlink -f "$link")" = "$prefix/bin/HelpView" ] || fail "$link does not reach HelpView"
[ -f "$prefix/share/doc/zirko/copyright" ] || fail "no copyright file"

check_programs "$prefix" "$examples"

finish "the installed tree is complete and works after moving"
