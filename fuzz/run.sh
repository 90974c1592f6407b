#!/usr/bin/env bash
# Runs each fuzz target for a set time on its own corpus, which is kept in
# the fuzz build between runs and seeded from the sample maps (built with
# the map tool), the documented lines, key sequences and printed numbers,
# and the saved inputs in fuzz/inputs. A crash or a broken property is
# saved in FUZZ_BUILD/findings/TARGET/ and fails the run.
#
#   fuzz/run.sh FUZZ_BUILD PLAIN_BUILD SECONDS
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
plain=$2
seconds=$3

seeds=$build/seeds
rm -rf "$seeds" "$build/maps"
mkdir -p "$build/maps"
for source in maps/*.txt; do
  [ "$(basename "$source")" = CMakeLists.txt ] && continue
  "$plain/dorvanex-map" build "$source" -o "$build/maps/$(basename "${source%.txt}").map" >/dev/null || exit 1
done
"$plain/fuzz/dorvanex-fuzz-seeds" "$seeds" "$build"/maps/*.map || exit 1

# The longest input worth trying: a map and a long key script; a typed
# line and a little more; a few reads; a single and an integer.
# A map source: its ten rows and a few keys, and room for long lines.
declare -A max_len=([program]=2048 [line_entry]=600 [key_decoder]=512 [number_text]=6 [map_source]=4096)
# The sample maps' sources are the map source's seeds.
mkdir -p "$seeds/map_source"
for source in maps/*.txt; do
  [ "$(basename "$source")" = CMakeLists.txt ] || cp "$source" "$seeds/map_source/"
done
status=0
for target in program line_entry key_decoder number_text map_source; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$findings"
  inputs=("$corpus" "$seeds/$target")
  [ -d "fuzz/inputs/$target" ] && inputs+=("fuzz/inputs/$target")
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="${max_len[$target]}" -print_final_stats=1 -artifact_prefix="$findings/" \
      "${inputs[@]}" >"$log" 2>&1; then
    status=1
    echo "$target: FAILED, see $log and $findings"
    grep -E "ERROR|property broken|runtime error" "$log" | head -5
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -1)
  echo "$target: ${runs:-?} executions in ${took:-?} s, ${edges:-cov: ?}, corpus $(ls "$corpus" | wc -l)"
done
exit $status
