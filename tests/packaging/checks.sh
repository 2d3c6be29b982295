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
