# shellcheck shell=bash
# Sourced by the installation and the package tests, with fail() their own.

# map_sources SOURCE: the sample maps' sources, SOURCE/maps/NAME.txt, one a
# line; the folder's CMakeLists.txt, the rules that build them, is none.
map_sources() {
  local src
  for src in "$1"/maps/*.txt; do
    [ "$(basename "$src")" = CMakeLists.txt ] || printf '%s\n' "$src"
  done
}

# listed NAME TITLE LIST: a line of LIST is NAME, blanks, TITLE, blanks and
# 0, both as they stand: a title may hold what a pattern would read.
listed() {
  NAME="$1" TITLE="$2" awk '
    BEGIN { head = ENVIRON["NAME"] " "; title = ENVIRON["TITLE"] }
    index($0, head) == 1 {
      rest = substr($0, length(head) + 1)
      sub(/^ +/, "", rest)
      if (index(rest, title " ") == 1 && substr(rest, length(title) + 1) ~ /^ +0$/) found = 1
    }
    END { exit !found }' "$3"
}

# check_launcher_list LAUNCHER SOURCE WORK: the launcher's --list, from a
# home in WORK where it has never run, names every map of SOURCE/maps with
# its name and a high score of 0, and makes nothing in that home.
check_launcher_list() {
  local launcher="$1" source="$2" work="$3" src name title
  mkdir "$work/home"
  if HOME="$work/home" XDG_DATA_HOME='' "$launcher" --list >"$work/list" 2>&1; then
    while read -r src; do
      name="$(basename "$src" .txt)"
      title="$(sed -n 's/^name: *//p' "$src")"
      listed "$name" "$title" "$work/list" || fail "$(basename "$launcher") --list has no line for $name ($title)"
    done < <(map_sources "$source")
  else
    fail "$(basename "$launcher") --list: $(cat "$work/list")"
  fi
  [ -z "$(ls -A "$work/home")" ] || fail "$(basename "$launcher") --list made something in the home folder"
}
