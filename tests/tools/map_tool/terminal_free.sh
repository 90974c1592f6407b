#!/bin/sh
# Fails when the map tool's binary links a curses or terminfo library, or
# holds code of the console, the terminal or the game.
# usage: terminal_free.sh BINARY
set -u
binary=$1
status=0

dynamic=$(readelf -d "$binary") || { echo "readelf cannot read $binary"; exit 1; }
needed=$(printf '%s\n' "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
# Every dynamic program needs the C library: seeing none means this read
# found nothing at all, not that nothing is there.
if ! printf '%s\n' "$needed" | grep -q '^libc\.so'; then
  echo "no libc among the needed libraries of $binary: cannot judge them"
  exit 1
fi
terminal_libraries=$(printf '%s\n' "$needed" | grep -E 'curses|tinfo|terminfo|^lib(form|panel|menu)(w|t)?\.so')
if [ -n "$terminal_libraries" ]; then
  echo "$binary needs terminal libraries:"
  printf '%s\n' "$terminal_libraries" | sed 's/^/  /'
  status=1
fi

symbols=$(nm -C "$binary") || { echo "nm cannot read $binary"; exit 1; }
# The tool's own entry must show, or the binary has no symbols to judge.
if ! printf '%s\n' "$symbols" | grep -q 'dorvanex::maptool::runMapTool'; then
  echo "no dorvanex::maptool::runMapTool among the symbols of $binary: cannot judge them"
  exit 1
fi
console='Console|Screen|Keyboard|LineConversion|KeyDecoder|Renderer|TerminalStrings|TerminalPlatform|MemoryPlatform|Platform'
game='Game|GameSession|loadMap|saveMap|runDorvanex'
terminal_code=$(printf '%s\n' "$symbols" | grep -E "dorvanex::($console|$game)(::|[^A-Za-z0-9_])" | head -n 5)
if [ -n "$terminal_code" ]; then
  echo "$binary holds console, terminal or game code, such as:"
  printf '%s\n' "$terminal_code" | sed 's/^/  /'
  status=1
fi
exit $status
