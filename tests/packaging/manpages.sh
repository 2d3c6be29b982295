#!/usr/bin/env bash
# The manual pages cannot drift from the programs: a program's usage and its page name the
# same options (the page in the tags of its option lists), every field of zirko-tokenize's
# JSON appears in its page, and each page renders without a warning.
# Usage: manpages.sh MAN_DIR ZIRKOW ZIRKO_TOKENIZE ZIRKO_SIM EXAMPLES_DIR ZIRKO_PORTS
#        ZIRKO_MONITOR ZIRKO_LOADER HELPVIEW EDITOR_CONSOLE LOADER_CONSOLE
set -euo pipefail
man_dir=$1 zirkow=$2 tokenize=$3 sim=$4 examples=$5 ports=$6 monitor=$7 loader=$8
helpview=$9 editor_console=${10} loader_console=${11}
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

# The words that start an option of the form (a regular expression), one per line, sorted.
options_in() { grep -oE "(^|[[:space:]{([,|])$1" | sed -E 's/^[[:space:]{([,|]//' | sort -u; }

# The tags of the page's .TP and .TQ paragraphs as they render: the arguments of an
# alternating-font macro (.BI, .BR, ...) run together, escapes and font changes dropped.
page_tags() {
  awk '
    function arguments(text,   words, n, i, c, quoted, word) {
      n = 0; word = ""; quoted = 0
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "\"") { quoted = !quoted; if (!quoted) { words[++n] = word; word = "" } }
        else if (c == " " && !quoted) { if (word != "") { words[++n] = word; word = "" } }
        else word = word c
      }
      if (word != "") words[++n] = word
      return n
    }
    tag {
      macro = $1; text = substr($0, length(macro) + 2)
      n = arguments(text, words)
      joiner = (macro ~ /^\.(B|I|R)(B|I|R)$/) ? "" : " "
      line = words[1]
      for (i = 2; i <= n; i++) line = line joiner words[i]
      gsub(/\\f[BIRP]/, "", line); gsub(/\\-/, "-", line)
      print line
    }
    { tag = ($1 == ".TP" || $1 == ".TQ") }
  ' "$1"
}

# The page a page names with .so (LoaderConsole's is EditorConsole's), else the page itself.
page_source() {
  local named
  named=$(sed -n 's/^\.so man1\///p' "$1")
  if [ -n "$named" ]; then echo "$man_dir/$named"; else echo "$1"; fi
}

# check_options PROGRAM FORM: the options of that form in the program's usage are those
# that the tags of its page name.
check_options() {
  local program=$1 form=$2 option
  local usage=$scratch/$program.usage-options page=$scratch/$program.page-options
  options_in "$form" < <(tr -d '\r' < "$scratch/$program.usage") > "$usage"
  options_in "$form" < <(page_tags "$(page_source "$man_dir/$program.1")") > "$page"
  [ -s "$usage" ] || fail "no option of the form $form in $program's usage"
  while read -r option; do
    fail "$program.1 does not describe $option"
  done < <(comm -23 "$usage" "$page")
  while read -r option; do
    fail "$program.1 describes $option, which $program's usage does not name"
  done < <(comm -13 "$usage" "$page")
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
"$helpview" --help > "$scratch/HelpView.usage"
"$editor_console" --help > "$scratch/EditorConsole.usage"
"$loader_console" --help > "$scratch/LoaderConsole.usage"

# Each program with the form of its options: Windows-style switches or GNU-style options.
while read -r program form; do
  check_options "$program" "$form"
done << 'PROGRAMS'
Zirkow          /[A-Za-z#?]+
ZirkoLoader     /[A-Za-z#?]+
zirko-tokenize  --?[a-z][a-z0-9-]*
zirko-sim       --?[a-z][a-z0-9-]*
zirko-ports     --?[a-z][a-z0-9-]*
zirko-monitor   --?[a-z][a-z0-9-]*
HelpView        --?[a-z][a-z0-9-]*
EditorConsole   --?[a-z][a-z0-9-]*
LoaderConsole   --?[a-z][a-z0-9-]*
PROGRAMS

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
render "$man_dir/zirko-tokenize.1" > "$scratch/zirko-tokenize.1.txt"
check_fields zirko-tokenize.1 "$scratch/fields.json"
render "$man_dir/zirko-ports.1" > "$scratch/zirko-ports.1.txt"
printf 'COM9 /dev/null A port\n' > "$scratch/portmap"
ZIRKO_PORTMAP=$scratch/portmap XDG_CONFIG_HOME=$scratch "$ports" --format json \
  > "$scratch/ports.json"
check_fields zirko-ports.1 "$scratch/ports.json"

finish "every option and JSON field is described"
