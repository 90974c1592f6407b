#!/bin/sh
# Fails when the game's binary holds code of a test double: the in-memory
# platform or the faulty file system, which only tests may link.
# usage: no_test_doubles.sh BINARY
set -u
binary=$1

symbols=$(nm -C "$binary") || { echo "nm cannot read $binary"; exit 1; }
# The program's own entry must show, or the binary has no symbols to judge.
if ! printf '%s\n' "$symbols" | grep -q 'dorvanex::runDorvanex'; then
  echo "no dorvanex::runDorvanex among the symbols of $binary: cannot judge them"
  exit 1
fi
doubles=$(printf '%s\n' "$symbols" | grep -E 'dorvanex::(MemoryPlatform|FaultyFileSystem)([^A-Za-z0-9_]|$)' | head -n 5)
if [ -n "$doubles" ]; then
  echo "$binary holds code of a test double, such as:"
  printf '%s\n' "$doubles" | sed 's/^/  /'
  exit 1
fi
exit 0
