#!/bin/bash
# Runs each reader fuzz target for a few seconds from a small seed corpus, then
# the kill loop, from what tools/fuzz/build.sh built. CI runs it so that a
# change that breaks the fuzzers (or a reader they reach) fails there.
# Usage: bash tools/fuzz/run.sh [outdir] [seconds per target]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-fuzz}
seconds=${2:-5}

# One seed a line; each target starts from its own fresh folder.
seed() {
  local dir=$out/corpus/$1
  rm -rf "$dir" && mkdir -p "$dir"
  local n=0
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%s' "$line" >"$dir/seed$n"
  done
}
seed settings <<'SEEDS'
{"ANGL":"RAD","BCLK":true,"DECS":4,"NDIG":12,"FIXM":"SCI","DSEP":",","VCLK":50,"BRGH":3}
{"KEQU":"48=0//49=1//43=31","WScale":0.5,"WTape":true,"TRACE":false}
{"DECS":"99","NDIG":-3,"FIXM":"XYZ","VEFX":1e300}
SEEDS
seed memory <<'SEEDS'
{"TYPE":"MEMORY","Stk-LX":7.0,"Stk-X":12.0,"Stk-Y":0.5,"Stk-Z":-1e-20,"Stk-T":1e300}
{"REG-03":2.5,"REG-19":-4,"FLG-01":true,"PRG-000":"42|21|11","PRG-001":"44|3","RAN#":0.25}
SEEDS
seed calcfile <<'SEEDS'
{"ID":"Q9X","TYPE":"MEMORY","LOGIC":"RPN","STK":{"X":42,"Y":1.5},"REG":{"R00":2,"R19":3}}
{"ID":"Q9X","TYPE":"MEMORY","PRG":{"000":"42|21|11","001":"45|43|24"},"SETT":{"DECS":5,"FIXM":"ENG"}}
{"ID":"Q9X","TYPE":"MEMORY","STK":[1,2]}
{"ID":"Q9X","TYPE":"MEMORY","LOGIC":"RPN","STK":{"X":99},"REG":{"R00":42},"PRG":5}
SEEDS

for target in settings memory calcfile; do
  echo "== fuzz_$target for ${seconds}s"
  log=$out/fuzz_$target.log
  if ! "$out/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      "$out/corpus/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz_$target failed (whole output in $log)"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
done

echo "== kill loop"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$out/kill_loop" "$folder" 200
