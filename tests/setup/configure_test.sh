#!/usr/bin/env bash
# When .ci/configure configures a build folder again and when it trusts it,
# with a stand-in cmake that writes what a configure leaves and can be told
# to fail.
#   usage: configure_test.sh SOURCE
set -uo pipefail
configure="$1/.ci/configure"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
# cmake -S SOURCE -B BUILD ARGS: logs ARGS; writes the cache first (as a real
# configure does), then the Makefile unless CMAKE_FAILS is set.
cat >"$work/bin/cmake" <<'SH'
#!/bin/sh
build=$4
shift 4
echo "$*" >>"$LOG"
mkdir -p "$build"
echo "# cache" >"$build/CMakeCache.txt"
[ -z "$CMAKE_FAILS" ] || exit 1
echo "all:" >"$build/Makefile"
SH
chmod +x "$work/bin/cmake"
build="$work/build"

# Each step: its name, whether cmake fails, the call's words, the exit
# status, and what cmake was given ("none" when it was not run).
step() {
  local name=$1 fails=$2 words=$3 status=$4 expected=$5 got asked
  rm -f "$work/log"
  # shellcheck disable=SC2086
  PATH="$work/bin:$PATH" LOG="$work/log" CMAKE_FAILS="$fails" timeout 20 "$configure" "$build" $words >/dev/null 2>&1
  got=$?
  asked=none
  [ -f "$work/log" ] && asked=$(cat "$work/log")
  [ "$got" = "$status" ] || fail "$name: exit $got, not $status"
  [ "$asked" = "$expected" ] || fail "$name: cmake was given '$asked', not '$expected'"
}

step "a new folder is configured to play" "" "play -DDORVANEX_WERROR=ON" 0 "-DDORVANEX_TESTS=OFF -DDORVANEX_BENCH=OFF -DDORVANEX_WERROR=ON"
step "the same again is trusted" "" "play -DDORVANEX_WERROR=ON" 0 none
step "the tests configure it in full" "" "full -DDORVANEX_WERROR=ON" 0 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=ON"
step "playing keeps a full folder as it is" "" "play -DDORVANEX_WERROR=ON" 0 none
step "a changed warning policy configures it again" "" "full -DDORVANEX_WERROR=OFF" 0 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=OFF"
step "playing with new flags keeps the tests" "" "play -DDORVANEX_WERROR=OFF -DX=1" 0 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=OFF -DX=1"
step "a failed configure" "yes" "full -DDORVANEX_WERROR=ON" 1 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=ON"
step "is not trusted afterwards" "" "full -DDORVANEX_WERROR=ON" 0 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=ON"
step "then it is" "" "full -DDORVANEX_WERROR=ON" 0 none
rm -f "$build/Makefile"
step "a folder with its Makefile gone is configured again" "" "full -DDORVANEX_WERROR=ON" 0 "-DDORVANEX_TESTS=ON -DDORVANEX_BENCH=ON -DDORVANEX_WERROR=ON"
step "a plain configure passes the arguments alone" "" "plain -DA=1" 0 "-DA=1"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "every case passed"
