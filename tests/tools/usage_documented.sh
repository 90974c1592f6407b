#!/usr/bin/env bash
# The usage a program prints with --help is the one source of its usage:
# the README holds it line for line, and the manual page's synopsis has
# each of its forms (the usage line without its words after two blanks).
#   usage: usage_documented.sh SOURCE PROGRAM PAGE [PROGRAM PAGE ...]
# PAGE is a manual page's template under SOURCE/man. Exit status 77
# (skipped) after the README's checks pass where man is missing.
set -uo pipefail
source="$1"
shift
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
have_man=1
command -v man >/dev/null 2>&1 && man --version >/dev/null 2>&1 || have_man=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

while [ $# -ge 2 ]; do
  program="$1" page="$2"
  shift 2
  # The usage: its first line and the indented ones after it.
  "$program" --help >"$work/help" 2>&1 || fail "$program --help: $(cat "$work/help")"
  awk 'NR == 1 && /^usage: / { print; next } NR > 1 && /^       [^ ]/ { print; next } { exit }' "$work/help" \
    >"$work/usage"
  [ -s "$work/usage" ] || { fail "$program --help starts with no usage"; continue; }
  # In the README: the same lines, in a block indented by four blanks.
  while IFS= read -r line; do
    grep -qxF "    $line" "$source/README.md" || fail "README.md lacks the usage line \"$line\""
  done <"$work/usage"
  [ "$have_man" -eq 1 ] || continue
  # In the manual page: each form as a line of the synopsis.
  LC_ALL=C MANWIDTH=200 MANPAGER=cat man -l "$source/man/$page" 2>/dev/null |
    awk '/^SYNOPSIS/ { on = 1; next } /^[A-Z]/ { on = 0 } on { sub(/^ +/, ""); if ($0 != "") print }' \
    >"$work/synopsis"
  [ -s "$work/synopsis" ] || fail "man/$page has no synopsis"
  sed -e 's/^usage: //' -e 's/^       //' -e 's/  .*//' "$work/usage" | while IFS= read -r form; do
    grep -qxF "$form" "$work/synopsis" || echo "$form"
  done >"$work/missing"
  while IFS= read -r form; do fail "man/$page's synopsis lacks \"$form\""; done <"$work/missing"
done

[ "$failures" -eq 0 ] || exit 1
[ "$have_man" -eq 1 ] || { echo "man not found: the manual pages' synopses are not checked"; exit 77; }
echo "usage: README and manual pages agree with --help"
