#!/usr/bin/env bash
# Installs the build into a DESTDIR in a temporary folder, then checks what
# landed there (files) or that the manual pages render cleanly (manpages).
#   usage: install_test.sh files|manpages CMAKE BUILD SOURCE
# Exit status 77 (skipped) for manpages where man or groff is missing.
set -uo pipefail
mode="$1" cmake="$2" build="$3" source="$4"
prefix=/opt/dorvanex
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
. "$(dirname "$0")/launcher_list.sh"

if [ "$mode" = manpages ]; then
  for tool in man groff; do
    if ! command -v "$tool" >/dev/null 2>&1 || ! "$tool" --version >/dev/null 2>&1; then
      echo "$tool not found: the manual pages are not checked"
      exit 77
    fi
  done
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/stage"
if ! DESTDIR="$stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
root="$stage$prefix"
maps="$root/share/dorvanex/maps"

if [ "$mode" = files ]; then
  # Everything lands under DESTDIR and the prefix, and nothing else.
  expected=(bin/dorvanex-map bin/dorvanex-play share/man/man6/dorvanex.6 share/man/man6/dorvanex-play.6
            share/man/man1/dorvanex-map.1)
  [ -x "$build/dorvanex" ] && expected+=(bin/dorvanex)
  mapfile -t sources < <(map_sources "$source")
  [ "${#sources[@]}" -ge 4 ] || fail "only ${#sources[@]} map sources in $source/maps"
  for src in "${sources[@]}"; do
    name="$(basename "$src" .txt)"
    expected+=("share/dorvanex/maps/$name.txt" "share/dorvanex/maps/$name.map")
  done
  landed="$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)"
  wanted="$(printf "${prefix#/}/%s\n" "${expected[@]}" | sort)"
  if [ "$landed" != "$wanted" ]; then
    fail "installed files differ from the expected ones"
    diff <(echo "$wanted") <(echo "$landed") | sed 's/^/  /'
  fi

  for program in dorvanex dorvanex-map dorvanex-play; do
    [ -e "$build/$program" ] || continue
    [ -x "$root/bin/$program" ] || fail "bin/$program is not executable"
    cmp -s "$build/$program" "$root/bin/$program" || fail "bin/$program is not the built one"
  done
  for page in man6/dorvanex.6 man6/dorvanex-play.6 man1/dorvanex-map.1; do
    file="$root/share/man/$page"
    [ "$(stat -c %a "$file")" = 644 ] || fail "$page has mode $(stat -c %a "$file"), not 644"
    grep -q '@[A-Z_]*@' "$file" && fail "$page still holds a placeholder"
    grep -qF "$prefix/share/dorvanex/maps" "$file" || fail "$page does not name $prefix/share/dorvanex/maps"
  done
  for src in "${sources[@]}"; do
    name="$(basename "$src" .txt)"
    cmp -s "$src" "$maps/$name.txt" || fail "$name.txt is not the source"
    cmp -s "$build/maps/$name.map" "$maps/$name.map" || fail "$name.map is not the built one"
    # The installed tool passes the installed map.
    "$root/bin/dorvanex-map" check "$maps/$name.map" >"$work/check.out" 2>&1 ||
      fail "dorvanex-map check $name.map: $(cat "$work/check.out")"
  done
  # The installed launcher finds the installed maps.
  check_launcher_list "$root/bin/dorvanex-play" "$source" "$work"
  if [ -x "$root/bin/dorvanex" ]; then
    # It runs from where it was installed; an argument needs no terminal.
    "$root/bin/dorvanex" --help >/dev/null 2>"$work/usage"
    status=$?
    [ "$status" -eq 2 ] || fail "dorvanex --help exits $status, not 2"
    grep -q '^usage: ' "$work/usage" || fail "dorvanex --help prints no usage line"
  fi

elif [ "$mode" = manpages ]; then
  locale="C"
  locale -a 2>/dev/null | grep -qiE '^C\.utf-?8$' && locale="C.UTF-8"
  check_page() {  # page, then texts its rendering must hold
    local page="$1" file="$root/share/man/$1"
    shift
    local text="$work/$(basename "$page").txt"
    if ! LC_ALL="$locale" MANWIDTH=80 MANPAGER=cat man -l --warnings "$file" >"$text" 2>"$work/man.err"; then
      fail "man -l $page exits non-zero: $(cat "$work/man.err")"
    fi
    [ -s "$work/man.err" ] && fail "man -l --warnings $page: $(cat "$work/man.err")"
    if ! groff -man -ww -z -Tutf8 "$file" 2>"$work/groff.err" || [ -s "$work/groff.err" ]; then
      fail "groff -man -ww $page: $(cat "$work/groff.err")"
    fi
    local wide flat
    # Columns are characters: a UTF-8 continuation byte takes none.
    wide="$(awk '{ n = length($0) - gsub(/[\200-\277]/, "&") } n > 80' "$text")"
    if [ -n "$wide" ]; then fail "$page has lines wider than 80 columns:"$'\n'"$wide"; fi
    # The words as one line, for texts that the layout breaks across lines.
    flat="$(tr -s ' \n' '  ' <"$text")"
    for want in "$@"; do
      case "$flat" in *"$want"*) ;; *) fail "$page does not say \"$want\"" ;; esac
    done
  }
  check_page man6/dorvanex.6 "dorvanex - a maze chase game" "w, a, s, d" "Ctrl+S" 'Ctrl+\' \
    "mapone.map" "$prefix/share/dorvanex/maps" "EXIT STATUS" "80 columns by 25 rows" "UTF-8" "dorvanex-map(1)"
  check_page man6/dorvanex-play.6 "dorvanex-play - start DORVANEX" "dorvanex-play [MAP]" "--list" \
    "$prefix/share/dorvanex/maps" "XDG_DATA_HOME" "EXIT STATUS" "dorvanex(6)"
  check_page man1/dorvanex-map.1 "dorvanex-map - make, show and check" "build SOURCE -o FILE" \
    "show FILE" "check [--strict] FILE" "SOURCE FORMAT" "EXIT STATUS" "dorvanex(6)"
else
  echo "unknown mode $mode"
  exit 2
fi

[ "$failures" -eq 0 ] && echo "install $mode: all good"
[ "$failures" -eq 0 ]
