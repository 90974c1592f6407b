#!/usr/bin/env bash
# Runs each fuzz target for a set time on its own corpus, which is kept in
# the fuzz build between runs and seeded from the sample maps (as the plain
# build made them), the documented lines, key sequences and printed
# numbers, and the saved inputs in fuzz/inputs. The targets are those the
# fuzz build's fuzz/CMakeLists.txt lists. A crash or a broken property is
# saved in FUZZ_BUILD/findings/TARGET/ and fails the run.
#
#   fuzz/run.sh FUZZ_BUILD PLAIN_BUILD SECONDS
set -uo pipefail
cd "$(dirname "$0")/.."
build=$1
plain=$2
seconds=$3

# The sample maps: the plain build makes them, from their one list.
seeds=$build/seeds
rm -rf "$seeds"
"$plain/fuzz/dorvanex-fuzz-seeds" "$seeds" "$plain"/maps/*.map || exit 1

# The sample maps' sources, beside the maps the plain build made, are the
# map source's seeds.
mkdir -p "$seeds/map_source"
for map in "$plain"/maps/*.map; do
  cp "maps/$(basename "$map" .map).txt" "$seeds/map_source/" || exit 1
done

# The targets, each with the longest input worth trying, as the build
# lists them.
mapfile -t targets <"$build/fuzz/targets.txt" || exit 1
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz/targets.txt"; exit 1; }
status=0
for line in "${targets[@]}"; do
  read -r target max_len <<<"$line"
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$findings"
  inputs=("$corpus" "$seeds/$target")
  [ -d "fuzz/inputs/$target" ] && inputs+=("fuzz/inputs/$target")
  if ! "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$findings/" \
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
