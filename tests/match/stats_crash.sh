#!/usr/bin/env bash
# The player's statistics against their record and against kills. First whole runs: the
# statistics of N matches written through to a data folder are the counts of their record. Then
# the simulator is stopped at random moments (an exit right after a chosen play, or SIGKILL) and
# the saved match resumed to its end: right after the stop the statistics are exactly the counts
# of the hands the same seed's record had reached, and after the resume those plus the resumed
# run's own record, so no hand is counted twice or lost.
#   stats_crash.sh HOKM_BINARY      (STATS_RUNS, STATS_SEED to vary)
set -euo pipefail
hokm=$1
command -v jq >/dev/null || { echo "jq is missing" >&2; exit 77; }
here=$(cd "$(dirname "$0")" && pwd)
count="$here/stats_from_record.jq"
work=$(mktemp -d)
runs=${STATS_RUNS:-16}
base=${STATS_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$base
replay="replay with STATS_SEED=$base STATS_RUNS=$runs"
finish() {
  local rc=$?
  rm -rf "$work"
  ((rc == 0)) || echo "statistics crash test failed: $replay" >&2
}
trap finish EXIT
echo "statistics crash test: $runs runs from seed $base ($replay)"

# The stats of a data folder, zero counts left out, keys sorted.
stored() {
  "$hokm" --data-dir "$1" prefs dump |
    jq -S -c '.stats | map_values(with_entries(select(.value != 0))) | with_entries(select(.value != {}))'
}
# The counts of record $1's first $2 hands (-1: all), then of record $3 when given.
counted() {
  jq -n -S -c --slurpfile ref "$1" --argjson hands "$2" --slurpfile res "${3:-/dev/null}" \
    -f "$count"
}
total() { jq -r "[.[] | .$2 // 0] | add // 0" <<<"$1"; }
same() {
  if [[ "$2" != "$3" ]]; then
    echo "run $i (seed $seed, ${opts[*]}): $1" >&2
    echo "  stored:  $2" >&2
    echo "  counted: $3" >&2
    exit 1
  fi
}

options=(
  "--difficulty 0 --length 3"
  "--difficulty 1 --length 7 --variants"
  "--difficulty 2 --length 5 --seat0 hard"
  "--difficulty 1 --length 9 --variants --seat0 easy"
)
# Whole runs first: the statistics of N matches are the counts of their record.
for ((i = 0; i < ${#options[@]}; i++)); do
  seed=$((base + 7 * i))
  read -r -a opts <<<"${options[$i]}"
  "$hokm" sim --data-dir "$work/whole$i" --seed "$seed" --matches 40 "${opts[@]}" \
    --record "$work/whole$i.jsonl" >/dev/null
  same "after 40 whole matches" "$(stored "$work/whole$i")" "$(counted "$work/whole$i.jsonl" -1)"
done

resumed=0
for ((i = 0; i < runs; i++)); do
  seed=$((base + 100 * i))
  read -r -a opts <<<"${options[$((i % ${#options[@]}))]}"
  dir=$work/data$i
  ref=$work/ref$i.jsonl
  if ((i % 2 == 0)); then
    "$hokm" sim --seed "$seed" --matches 3 "${opts[@]}" --record "$ref" >/dev/null
    plays=$(grep -c '"ev":"play"' "$ref")
    n=$((RANDOM % plays + 1))
    "$hokm" sim --data-dir "$dir" --seed "$seed" --matches 3 "${opts[@]}" --stop-after-plays "$n" \
      >/dev/null 2>&1 || true
  else
    "$hokm" sim --seed "$seed" --matches 30 "${opts[@]}" --record "$ref" >/dev/null
    "$hokm" sim --data-dir "$dir" --seed "$seed" --matches 30 "${opts[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 300 + 20)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  after_kill=$(stored "$dir")
  hands=$(($(total "$after_kill" hands_won) + $(total "$after_kill" hands_lost)))
  same "after the stop, $hands hands" "$after_kill" "$(counted "$ref" "$hands")"

  # The resumed match plays on with another seed, so its own record says how it went; a run
  # stopped between matches starts a new one instead.
  res=$work/res$i.jsonl
  "$hokm" sim --data-dir "$dir" --resume --seed "$((seed + 7))" --record "$res" >/dev/null 2>&1
  grep -q '"ev":"resume"' "$res" && resumed=$((resumed + 1))
  same "after the resume" "$(stored "$dir")" "$(counted "$ref" "$hands" "$res")"
done
echo "statistics crash test passed: $resumed of $runs runs resumed a saved match"
if ((resumed < runs / 3)); then
  echo "too few runs stopped inside a match to test the statistics" >&2
  exit 1
fi
