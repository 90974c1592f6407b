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
  # Everything lands under DESTDIR and the prefix, and nothing else: the
  # launcher as dorvanex, with dorvanex-play a link to it, and the game in
  # libexec/dorvanex, where players do not call it by name.
  expected=(bin/dorvanex bin/dorvanex-play bin/dorvanex-map share/man/man6/dorvanex.6
            share/man/man6/dorvanex-play.6 share/man/man1/dorvanex-map.1)
  [ -x "$build/dorvanex" ] && expected+=(libexec/dorvanex/dorvanex)
  mapfile -t sources < <(map_sources "$source")
  [ "${#sources[@]}" -ge 4 ] || fail "only ${#sources[@]} map sources in $source/maps"
  for src in "${sources[@]}"; do
    name="$(basename "$src" .txt)"
    expected+=("share/dorvanex/maps/$name.txt" "share/dorvanex/maps/$name.map")
  done
  landed="$(cd "$stage" && find . ! -type d | sed 's|^\./||' | sort)"
  wanted="$(printf "${prefix#/}/%s\n" "${expected[@]}" | sort)"
  if [ "$landed" != "$wanted" ]; then
    fail "installed files differ from the expected ones"
    diff <(echo "$wanted") <(echo "$landed") | sed 's/^/  /'
  fi

  for installed in bin/dorvanex:dorvanex-play bin/dorvanex-map:dorvanex-map libexec/dorvanex/dorvanex:dorvanex; do
    program="${installed#*:}" installed="${installed%:*}"
    [ -e "$build/$program" ] || continue
    [ -x "$root/$installed" ] && [ ! -L "$root/$installed" ] || fail "$installed is not an executable file"
    cmp -s "$build/$program" "$root/$installed" || fail "$installed is not the built $program"
  done
  [ "$(readlink "$root/bin/dorvanex-play")" = dorvanex ] || fail "bin/dorvanex-play is no link to dorvanex"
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
  # The installed launcher finds the installed maps, by either name.
  check_launcher_list "$root/bin/dorvanex" "$source" "$work"
  rm -rf "$work/home"
  check_launcher_list "$root/bin/dorvanex-play" "$source" "$work"
  "$root/bin/dorvanex" --help >"$work/help" 2>&1 || fail "dorvanex --help: $(cat "$work/help")"
  grep -q '^usage: dorvanex \[MAP\]' "$work/help" || fail "dorvanex --help prints no usage line"
  if [ -x "$root/libexec/dorvanex/dorvanex" ]; then
    # The game runs from where it was installed; an argument needs no
    # terminal.
    "$root/libexec/dorvanex/dorvanex" --help >/dev/null 2>"$work/usage"
    status=$?
    [ "$status" -eq 2 ] || fail "the game's --help exits $status, not 2"
    grep -q '^usage: ' "$work/usage" || fail "the game's --help prints no usage line"
    # The name players type starts the game on the sample map from anywhere.
    "$(dirname "$0")/first_menu.py" "$root/bin/dorvanex" >"$work/menu" 2>&1
    case $? in
      0) ;;
      77) echo "dorvanex in a terminal not checked: $(cat "$work/menu")" ;;
      *) fail "dorvanex from an empty folder: $(cat "$work/menu")" ;;
    esac
  fi

  # Uninstalling removes every installed file and the project's own folders,
  # and leaves a player's data and what was there before.
  mkdir -p "$root/share/dorvanex/scores/mymaze" "$root/share/other"
  echo score >"$root/share/dorvanex/scores/mymaze/mapone.map"
  echo theirs >"$root/share/other/file"
  echo theirs >"$root/bin/another-program"
  if ! "$source/.ci/uninstall" "$build" "$stage" "$prefix" >"$work/uninstall.out" 2>&1; then
    fail "uninstall: $(cat "$work/uninstall.out")"
  fi
  left="$(cd "$stage" && find . -mindepth 1 | sed 's|^\./||' | sort)"
  kept="$(printf "${prefix#/}%s\n" "" /bin /bin/another-program /libexec /share /share/dorvanex /share/dorvanex/scores \
    /share/dorvanex/scores/mymaze /share/dorvanex/scores/mymaze/mapone.map /share/man /share/man/man1 \
    /share/man/man6 /share/other /share/other/file | sed 's|/$||' | sort)"
  kept="$(printf '%s\n' opt "$kept" | sort)"
  if [ "$left" != "$kept" ]; then
    fail "after uninstall, the staging folder holds other than what was not installed"
    diff <(echo "$kept") <(echo "$left") | sed 's/^/  /'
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
    "mapone.map" "$prefix/share/dorvanex/maps" "EXIT STATUS" "80 columns by 25 rows" "UTF-8" "dorvanex-map(1)" \
    "dorvanex --reset MAP [--yes]" "dorvanex PATH.map" "$prefix/libexec/dorvanex" "XDG_DATA_HOME" \
    "dorvanex/scores/MAP/"
  check_page man6/dorvanex-play.6 "dorvanex-play - another name for dorvanex" "dorvanex-play [ARGUMENTS]" \
    "$prefix/share/dorvanex/maps" "dorvanex(6)"
  check_page man1/dorvanex-map.1 "dorvanex-map - make, show and check" "build [--force] SOURCE.txt -o FILE" \
    "show FILE" "check [--strict] FILE" "SOURCE FORMAT" "EXIT STATUS" "dorvanex(6)"
else
  echo "unknown mode $mode"
  exit 2
fi

[ "$failures" -eq 0 ] && echo "install $mode: all good"
[ "$failures" -eq 0 ]
