#!/usr/bin/env bash
# The manual pages cannot drift from the programs: every option that a program's usage
# prints appears in its page, every field of zirko-tokenize's JSON appears in its page, and
# each page renders without a warning.
# Usage: manpages.sh MAN_DIR ZIRKOW ZIRKO_TOKENIZE ZIRKO_SIM EXAMPLES_DIR ZIRKO_PORTS
#        ZIRKO_MONITOR ZIRKO_LOADER
set -euo pipefail
man_dir=$1 zirkow=$2 tokenize=$3 sim=$4 examples=$5 ports=$6 monitor=$7 loader=$8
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
"$ports" --help > "$scratch/zirko-ports.usage"
QT_QPA_PLATFORM=offscreen "$monitor" --help > "$scratch/zirko-monitor.usage"
QT_QPA_PLATFORM=offscreen "$loader" /Help > "$scratch/ZirkoLoader.usage"
check_options Zirkow.1 '/[A-Za-z#?]+' "$scratch/Zirkow.usage"
check_options ZirkoLoader.1 '/[A-Za-z#?]+' "$scratch/ZirkoLoader.usage"
check_options zirko-tokenize.1 '--?[a-z][a-z-]*' "$scratch/zirko-tokenize.usage"
check_options zirko-sim.1 '--?[a-z][a-z0-9-]*' "$scratch/zirko-sim.usage"
check_options zirko-ports.1 '--?[a-z][a-z-]*' "$scratch/zirko-ports.usage"
check_options zirko-monitor.1 '--?[a-z][a-z0-9-]*' "$scratch/zirko-monitor.usage"

# check_fields PAGE JSON_FILE: every field of the program's JSON is described in its page.
check_fields() {
  local page=$1 fields=$2
  while read -r field; do
    page_has "$scratch/$page.txt" "$field" || fail "$page does not describe the JSON field $field"
  done < <(grep -oE '"[a-z_0-9]+":' "$fields" | tr -d '":' | sort -u)
}

# JSON fields: a TM1 compile (its own fields), a project of two programs with a warning and a
# note, a project's file list, the reserved words, a failure, an explanation, the version.
printf "'{\$ZIRKO TM2A, second}\nx VAR BYTE\nEND\n" > "$scratch/first.tma"
printf "DO WHILE B0 < 5\n" > "$scratch/second.tma"
printf "'{\$ZIRKO TM2A}\nEND\n" > "$scratch/single.tma"
{
  "$tokenize" --format json "$examples/doorbell.tm1"
  "$tokenize" --format json "$scratch/first.tma" || true
  "$tokenize" --format json --directives-only "$scratch/first.tma"
  "$tokenize" --format json --reserved-words --model TM2
  "$tokenize" --format json "$scratch/missing.tm2" || true
  "$tokenize" --format json --explain 109
  "$tokenize" --format json --version
  "$tokenize" --format json --object-code "$scratch/single.obj" "$scratch/single.tma"
  "$tokenize" --format json --object-code "$scratch/none/single.obj" "$scratch/single.tma" || true
} > "$scratch/fields.json" 2> /dev/null
check_fields zirko-tokenize.1 "$scratch/fields.json"
render "$man_dir/zirko-ports.1" > "$scratch/zirko-ports.1.txt"
printf 'COM9 /dev/null A port\n' > "$scratch/portmap"
ZIRKO_PORTMAP=$scratch/portmap XDG_CONFIG_HOME=$scratch "$ports" --format json \
  > "$scratch/ports.json"
check_fields zirko-ports.1 "$scratch/ports.json"

finish "every option and JSON field is described"
