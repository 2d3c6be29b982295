#!/usr/bin/env bash
# The manual pages cannot drift from the programs: every option that a program's usage
# prints appears in its page, every field of zirko-tokenize's JSON appears in its page, and
# each page renders without a warning.
# Usage: manpages.sh MAN_DIR ZIRKOW ZIRKO_TOKENIZE ZIRKO_SIM EXAMPLES_DIR ZIRKO_LOADER
set -euo pipefail
man_dir=$1 zirkow=$2 tokenize=$3 sim=$4 examples=$5 loader=$6
check=manpages
source "$(dirname "$0")/checks.sh"

# The page as plain text, without hyphenation, so that no word is broken.
render() { groff -man -Tascii -rHY=0 -P-cbou "$1" 2>/dev/null; }

# Whether the rendered page holds the word, not only as part of a longer one.
page_has() {
  local pattern
  pattern=$(printf '%s' "$2" | sed 's/[][\.*^$?+(){}|/]/\\&/g')
  grep -qE "(^|[^[:alnum:]_-])$pattern([^[:alnum:]_-]|\$)" "$1"
}

# check_options PAGE FORM USAGE_FILE: the options of that form in the usage are in the page.
check_options() {
  local page=$1 form=$2 usage=$3 text=$scratch/$1.txt option found=0
  render "$man_dir/$page" > "$text"
  while read -r option; do
    found=1
    page_has "$text" "$option" || fail "$page does not describe $option"
  done < <(tr -d '\r' < "$usage" | grep -oE "(^|[[:space:]{([,])$form" |
           sed -E 's/^[[:space:]{([,]//' | sort -u)
  ((found)) || fail "no option of the form $form in the usage for $page"
}

for page in "$man_dir"/*.1; do
  grep -q '^\.so ' "$page" && continue  # a page that names another one
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The usage each program prints: Zirkow's on redirected output, without a window.
QT_QPA_PLATFORM=offscreen "$zirkow" /Help > "$scratch/Zirkow.usage"
"$tokenize" --help > "$scratch/zirko-tokenize.usage"
"$sim" --help > "$scratch/zirko-sim.usage"
QT_QPA_PLATFORM=offscreen "$loader" /Help > "$scratch/ZirkoLoader.usage"
"$tokenize" --object-code x.obj --help > "$scratch/zirko-objcode.usage"
check_options Zirkow.1 '/[A-Za-z#?]+' "$scratch/Zirkow.usage"
check_options ZirkoLoader.1 '/[A-Za-z#?]+' "$scratch/ZirkoLoader.usage"
check_options zirko-objcode.1 '--?[a-z][a-z-]*' "$scratch/zirko-objcode.usage"
check_options zirko-tokenize.1 '--?[a-z][a-z-]*' "$scratch/zirko-tokenize.usage"
check_options zirko-sim.1 '--?[a-z][a-z0-9-]*' "$scratch/zirko-sim.usage"

# JSON fields: a TM1 compile (its own fields), a project's file list, the reserved words.
printf "'{\$ZIRKO TM2A, second}\nEND\n" > "$scratch/first.tma"
{
  "$tokenize" --format json "$examples/doorbell.tm1"
  "$tokenize" --format json --directives-only "$scratch/first.tma"
  "$tokenize" --format json --reserved-words --model TM2
} > "$scratch/fields.json"
while read -r field; do
  page_has "$scratch/zirko-tokenize.1.txt" "$field" ||
    fail "zirko-tokenize.1 does not describe the JSON field $field"
done < <(grep -oE '"[a-z_0-9]+":' "$scratch/fields.json" | tr -d '":' | sort -u)

finish "every option and JSON field is described"
