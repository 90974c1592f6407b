#!/bin/sh
# Fails when the launcher's binary holds code of the map tool: it shares
# only the map-file code with it.
# usage: map_tool_free.sh BINARY
set -u
binary=$1
symbols=$(nm -C "$binary") || { echo "nm cannot read $binary"; exit 1; }
# The launcher's own entry must show, or the binary has no symbols to judge.
if ! printf '%s\n' "$symbols" | grep -q 'dorvanex::launcher::runLauncher'; then
  echo "no dorvanex::launcher::runLauncher among the symbols of $binary: cannot judge them"
  exit 1
fi
tool_code=$(printf '%s\n' "$symbols" | grep -E 'dorvanex::maptool::' | head -n 5)
if [ -n "$tool_code" ]; then
  echo "$binary holds the map tool's code, such as:"
  printf '%s\n' "$tool_code" | sed 's/^/  /'
  exit 1
fi
