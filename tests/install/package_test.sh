#!/usr/bin/env bash
# Builds the Debian package (or takes the one already built from these
# sources: .ci/deb), unpacks it into a temporary folder with dpkg-deb -x and
# runs what it holds from there: the launcher's --list, and the map tool's
# check on every shipped map.
#   usage: package_test.sh SOURCE BUILD VERSION
# Exit status 77 (skipped) where dpkg-deb, dpkg-buildpackage or debhelper
# is missing.
set -uo pipefail
source="$1" build="$2" version="$3"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/launcher_list.sh"

for tool in dpkg-deb dpkg-buildpackage dh; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool not found: the package is not built or checked (dpkg-dev, debhelper)"
    exit 77
  fi
done

if ! "$source/.ci/deb" "$build"; then
  echo "FAIL: .ci/deb"
  exit 1
fi
deb="$build/dorvanex_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "FAIL: no $deb"; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
maps="$root/usr/share/games/dorvanex/maps"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = dorvanex ] || fail "the package is called $(field Package)"
[ "$(field Version)" = "$version" ] || fail "the package's version $(field Version) is not the project's $version"
[ "$(field Section)" = games ] || fail "the package's section is $(field Section)"
# The dependencies come from the libraries the programs link.
for library in libc6 libtinfo6; do
  case ", $(field Depends)" in *", $library "*) ;; *) fail "Depends has no $library: $(field Depends)" ;; esac
done

# The launcher as dorvanex, with dorvanex-play a link to it; the game it
# starts where Debian keeps programs that players do not call by name.
for program in usr/games/dorvanex usr/games/dorvanex-map usr/lib/games/dorvanex/dorvanex; do
  [ -x "$root/$program" ] && [ ! -L "$root/$program" ] || fail "no /$program"
done
[ "$(readlink "$root/usr/games/dorvanex-play")" = dorvanex ] || fail "/usr/games/dorvanex-play is no link to dorvanex"
for page in man6/dorvanex.6.gz man6/dorvanex-play.6.gz man1/dorvanex-map.1.gz; do
  file="$root/usr/share/man/$page"
  if [ -f "$file" ]; then
    zgrep -qF /usr/share/games/dorvanex/maps "$file" || fail "$page does not name /usr/share/games/dorvanex/maps"
    [ "$page" != man6/dorvanex.6.gz ] || zgrep -qF /usr/lib/games/dorvanex "$file" ||
      fail "$page does not name /usr/lib/games/dorvanex, where the game is"
  else
    fail "no /usr/share/man/$page"
  fi
done
for doc in copyright changelog.gz; do
  [ -f "$root/usr/share/doc/dorvanex/$doc" ] || fail "no /usr/share/doc/dorvanex/$doc"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/dorvanex/copyright" || fail "the copyright file is not in the machine-readable format"

# Every map of the source is shipped, and the shipped map tool passes it.
while read -r src; do
  name="$(basename "$src" .txt)"
  [ -f "$maps/$name.map" ] || fail "no shipped map $name.map"
  cmp -s "$src" "$maps/$name.txt" || fail "the shipped $name.txt is not the source"
done < <(map_sources "$source")
for map in "$maps"/*.map; do
  "$root/usr/games/dorvanex-map" check "$map" >"$work/check.out" 2>&1 ||
    fail "dorvanex-map check $(basename "$map"): $(cat "$work/check.out")"
done

# The unpacked launcher finds the unpacked maps, and from an empty folder
# starts the game on the sample map.
check_launcher_list "$root/usr/games/dorvanex" "$source" "$work"
"$(dirname "$0")/first_menu.py" "$root/usr/games/dorvanex" >"$work/menu" 2>&1
case $? in
  0) ;;
  77) echo "dorvanex in a terminal not checked: $(cat "$work/menu")" ;;
  *) fail "dorvanex from an empty folder: $(cat "$work/menu")" ;;
esac

[ "$failures" -eq 0 ] && echo "package: all good"
[ "$failures" -eq 0 ]
