#!/bin/sh
# Fails when a binary holds code it must not: symbols matching a pattern.
# Its own entry must show among the symbols, or there is nothing to judge.
#   usage: lacks_symbols.sh BINARY ENTRY PATTERN WHAT
#   ENTRY: a symbol the binary must hold; PATTERN: an extended regular
#   expression for what it must not; WHAT: what that is, for the message.
set -u
binary=$1 entry=$2 pattern=$3 what=$4
symbols=$(nm -C "$binary") || { echo "nm cannot read $binary"; exit 1; }
if ! printf '%s\n' "$symbols" | grep -qF "$entry"; then
  echo "no $entry among the symbols of $binary: cannot judge them"
  exit 1
fi
found=$(printf '%s\n' "$symbols" | grep -E "$pattern" | head -n 5)
if [ -n "$found" ]; then
  echo "$binary holds $what, such as:"
  printf '%s\n' "$found" | sed 's/^/  /'
  exit 1
fi
exit 0
