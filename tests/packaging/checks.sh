# Sourced by the packaging checks, after they set `check` to their name: a scratch folder
# removed on exit, failures reported and remembered, and the closing verdict.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() {
  echo "$check: $*" >&2
  failed=1
}

# Exits with 1 after any failure, else prints the verdict.
finish() {
  if ((failed)); then exit 1; fi
  echo "$check: $*"
}

# check_programs PREFIX EXAMPLES_DIR: the programs installed below PREFIX run from there and
# find what they ship. zirko-tokenize compiles; Zirkow tokenizes in batch mode, and its window
# finds the help program (beside the help pages) and the tips file in share/zirko/ and the
# loader it carries after stripping, which makes a loader executable that reads its record.
check_programs() {
  local prefix=$1 examples=$2 out=$scratch/programs
  mkdir -p "$out"
  export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data QT_QPA_PLATFORM=offscreen
  "$prefix/bin/zirko-tokenize" "$examples/blink.tm2" > "$out/tokenize.txt" 2>&1 ||
    fail "the installed zirko-tokenize failed: $(cat "$out/tokenize.txt")"
  grep -q ': TM2, TBASIC 2.0: ' "$out/tokenize.txt" || fail "$(cat "$out/tokenize.txt")"

  "$prefix/bin/Zirkow" /Tokenize "$examples/blink.tm2" > "$out/zirkow.txt" 2> /dev/null
  grep -q '401-File(s) Tokenized Successfully.' "$out/zirkow.txt" ||
    fail "the installed Zirkow did not tokenize: $(cat -v "$out/zirkow.txt")"

  # A guard against a window that never paints, not a measurement.
  ZIRKO_STARTUP_PROBE=1 timeout 120 "$prefix/bin/Zirkow" > "$out/probe.txt" 2>&1 ||
    fail "the installed Zirkow's window did not start: $(cat "$out/probe.txt")"
  local help=$prefix/share/zirko/Help
  grep -qxF "help=$help/BASIC Zirko Help" "$out/probe.txt" ||
    fail "the installed Zirkow does not find its help: $(cat "$out/probe.txt")"
  [ -f "$help/Index.htm" ] || fail "no help pages beside the help program"
  grep -qxF "tips=$prefix/share/zirko/Zirko_Tips.txt" "$out/probe.txt" ||
    fail "the installed Zirkow does not find its tips: $(cat "$out/probe.txt")"
  grep -qxF "loader=carried" "$out/probe.txt" ||
    fail "the installed Zirkow's window finds no carried loader: $(cat "$out/probe.txt")"

  readelf -S "$prefix/bin/Zirkow" > "$out/sections.txt"
  if grep -q '\.symtab' "$out/sections.txt"; then fail "the installed Zirkow is not stripped"; fi
  "$prefix/bin/zirko-tokenize" --object-code "$out/bell.obj" --executable "$out/bell" \
    "$examples/counter.tma" > "$out/objcode.txt" 2>&1 ||
    fail "the installed zirko-tokenize wrote no object code: $(cat "$out/objcode.txt")"
  grep -q "from $prefix/bin/Zirkow with the record" "$out/objcode.txt" ||
    fail "the loader does not come from the installed Zirkow: $(cat "$out/objcode.txt")"
  "$out/bell" /GetInfo > "$out/info.txt" 2> /dev/null
  grep -q 'INF:051-COMPANY=Korvane, Inc. PRODUCT=BASIC Zirko 2A FIRMWARE=counter ' \
    "$out/info.txt" || fail "the written loader did not read its record: $(cat -v "$out/info.txt")"
}
