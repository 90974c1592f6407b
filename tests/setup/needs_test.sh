#!/usr/bin/env bash
# What .ci/needs decides, case by case, with every outside answer stood in
# for: which packages the machine has, who the user is, whether sudo asks for
# a password, and what apt-get does.
#   usage: needs_test.sh SOURCE
set -uo pipefail
needs="$1/.ci/needs"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stubs="$work/stubs"
mkdir -p "$stubs"
# A package is there when its name is in $work/have.
cat >"$stubs/probe" <<'SH'
#!/bin/sh
grep -qx "$2" "$WORK/have"
SH
# apt-get: writes its words to $work/apt.log; "install" adds the packages to
# have unless APT_INSTALL says fail or nothing.
cat >"$stubs/apt-get" <<'SH'
#!/bin/sh
echo "$*" >>"$WORK/apt.log"
[ "$1" = update ] && exit "${APT_UPDATE:-0}"
shift 3
case "${APT_INSTALL:-ok}" in
  fail) echo "E: Unable to fetch some archives"; exit 100 ;;
  nothing) exit 0 ;;
esac
for package in "$@"; do echo "$package" >>"$WORK/have"; done
SH
cat >"$stubs/apt-cache" <<'SH'
#!/bin/sh
exit "${APT_CACHE:-0}"
SH
# sudo -n: runs the command when SUDO says nopassword, else refuses.
cat >"$stubs/sudo" <<'SH'
#!/bin/sh
echo "sudo $*" >>"$WORK/sudo.log"
[ "${SUDO:-nopassword}" = nopassword ] || { echo "sudo: a password is required" >&2; exit 1; }
shift
exec "$@"
SH
chmod +x "$stubs"/*

all_play="g++ cmake make pkg-config libncurses-dev"
all_test="$all_play libgtest-dev libvterm-dev tmux python3 locales man-db groff-base dpkg-dev build-essential debhelper fakeroot lintian"
LIBVTERM="libvterm-dev (the terminal the renderer's bytes are judged on)"
DEBHELPER="debhelper (the package test builds the .deb)"

# Each case: a name; the settings (HAVE=packages, UID, SUDO, APT_...,
# NOAPT=1 for a machine without apt-get); the call; the exit status; the
# output expected, line by line; what apt-get must have been asked, or
# "none".
run_case() {
  local name=$1 settings=$2 call=$3 status=$4 expected=$5 apt_expected=$6
  local have="" uid=0 apt="$stubs/apt-get" setting
  rm -f "$work/have" "$work/apt.log" "$work/sudo.log"
  touch "$work/have"
  local env_settings=()
  for setting in $settings; do
    case "$setting" in
      HAVE=*) have=${setting#HAVE=} ;;
      UID=*) uid=${setting#UID=} ;;
      NOAPT=1) apt="$work/no-such-apt-get" ;;
      *) env_settings+=("$setting") ;;
    esac
  done
  have=${have//,/ }
  [ "$have" = all_play ] && have=$all_play
  [ "$have" = all_test ] && have=$all_test
  for package in $have; do echo "$package" >>"$work/have"; done
  local output got
  # shellcheck disable=SC2086
  output=$(env WORK="$work" NEEDS_PROBE="$stubs/probe" NEEDS_UID="$uid" NEEDS_APT="$apt" \
    NEEDS_APT_CACHE="$stubs/apt-cache" NEEDS_SUDO="$stubs/sudo" "${env_settings[@]}" \
    timeout 20 "$needs" $call 2>&1)
  got=$?
  [ "$got" = "$status" ] || fail "$name: exit $got, not $status; said: $output"
  [ "$output" = "$expected" ] || fail "$name: said
$output
and not
$expected"
  local asked=none
  [ -f "$work/apt.log" ] && asked=$(cat "$work/apt.log")
  [ "$asked" = "$apt_expected" ] || fail "$name: apt-get was asked
$asked
and not
$apt_expected"
}

run_case "nothing missing says nothing" "HAVE=all_test" "install test" 0 "" none
run_case "play needs only the compiler's tools" "HAVE=all_play" "check play" 0 "" none
run_case "play with cmake missing, as root" "HAVE=g++,make,pkg-config,libncurses-dev" "check play" 2 \
  "make play needs cmake (to configure the build): apt-get install cmake" none
run_case "play with two missing, as a user" "HAVE=g++,make,cmake UID=1000" "check play" 2 \
  "make play needs pkg-config (to find the terminfo library), libncurses-dev (the terminfo library the game draws with): sudo apt-get install pkg-config libncurses-dev" none
run_case "check never installs" "HAVE=all_play" "check test" 2 \
  "make test needs libgtest-dev (GoogleTest, the unit tests' framework), $LIBVTERM, tmux (the end-to-end tests play the game in it), python3 (the end-to-end tests' harness), locales (the locales the character set tests make), man-db (the manual pages' test), groff-base (the manual pages' test), dpkg-dev (the package test builds the .deb), build-essential (the package build checks for it), $DEBHELPER, fakeroot (the package test builds the .deb), lintian (the package test checks the .deb): apt-get install libgtest-dev libvterm-dev tmux python3 locales man-db groff-base dpkg-dev build-essential debhelper fakeroot lintian" none

without_two=$(tr ' ' ',' <<<"${all_test/libvterm-dev /}" | sed 's/debhelper,//')
run_case "root installs what is missing" "HAVE=$without_two" "install test" 0 \
  "make test: installing $LIBVTERM, $DEBHELPER" "install -y -q libvterm-dev debhelper"
run_case "the package lists are fetched first when apt knows no such package" \
  "HAVE=$without_two APT_CACHE=100" "install test" 0 \
  "make test: installing $LIBVTERM, $DEBHELPER" "update -q
install -y -q libvterm-dev debhelper"
run_case "a user installs through sudo without a password" "HAVE=$without_two UID=1000" "install test" 0 \
  "make test: installing $LIBVTERM, $DEBHELPER" "install -y -q libvterm-dev debhelper"
grep -q '^sudo -n env DEBIAN_FRONTEND=noninteractive .*apt-get install -y -q libvterm-dev debhelper$' \
  "$work/sudo.log" || fail "the install did not go through sudo -n, non-interactive: $(cat "$work/sudo.log")"
run_case "sudo that asks for a password stops with the command" "HAVE=$without_two UID=1000 SUDO=password" \
  "install test" 2 \
  "make test needs $LIBVTERM, $DEBHELPER; installing them needs root, and sudo asks for a password: run  sudo apt-get install libvterm-dev debhelper  and make test again" none
run_case "no apt-get stops with the command" "HAVE=$without_two NOAPT=1" "install test" 2 \
  "make test needs $LIBVTERM, $DEBHELPER; this machine has no apt-get: run  apt-get install libvterm-dev debhelper  and make test again" none
run_case "no network: apt-get fails, the command is said" "HAVE=$without_two APT_INSTALL=fail" "install test" 2 \
  "make test: installing $LIBVTERM, $DEBHELPER
E: Unable to fetch some archives
make test needs $LIBVTERM, $DEBHELPER; apt-get could not install them: run  apt-get install libvterm-dev debhelper  and make test again" \
  "install -y -q libvterm-dev debhelper"
run_case "an install that leaves a need unmet fails" "HAVE=$without_two APT_INSTALL=nothing" "install test" 2 \
  "make test: installing $LIBVTERM, $DEBHELPER
make test: apt-get installed libvterm-dev debhelper, but libvterm-dev debhelper still is not there" \
  "install -y -q libvterm-dev debhelper"
run_case "the targets a target builds on count" "HAVE=all_test" "check fuzz" 2 \
  "make fuzz needs clang (the fuzz targets' compiler), libclang-rt-dev (libFuzzer): apt-get install clang libclang-rt-dev" none
run_case "who is asking is said" "HAVE=all_play NEEDS_WHO=.ci/run" "check deb" 2 \
  ".ci/run needs dpkg-dev (builds the .deb), build-essential (dpkg-buildpackage checks for it), debhelper (builds the .deb), fakeroot (builds the .deb), lintian (checks the .deb): apt-get install dpkg-dev build-essential debhelper fakeroot lintian" none
run_case "an unknown target" "" "check tset" 64 "needs: no such target: tset" none

# The one list: every target's packages, each once, the CI's the sum.
ci=$("$needs" list ci)
[ "$(sort <<<"$ci" | uniq -d)" = "" ] || fail "a package is listed twice for ci: $(sort <<<"$ci" | uniq -d)"
for target in play test test-asan fuzz web test-web deb lint bench; do
  extra=$(comm -23 <("$needs" list "$target" | sort) <(sort <<<"$ci"))
  [ -z "$extra" ] || fail "$target needs $extra, which ci does not install"
done

# What each target builds on: a package of that target's, or none.
while read -r target package has; do
  if "$needs" list "$target" | grep -qx "$package"; then found=yes; else found=no; fi
  [ "$found" = "$has" ] || fail "list $target: $package listed: $found, not $has"
done <<'ROWS'
play      libvterm-dev  no
test      libncurses-dev yes
test-asan libvterm-dev  yes
fuzz      libvterm-dev  yes
lint      libvterm-dev  yes
test-web  libvterm-dev  yes
test-web  emscripten    yes
web       libvterm-dev  no
web       libncurses-dev yes
deb       libvterm-dev  no
deb       g++           yes
ROWS

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every case passed"
