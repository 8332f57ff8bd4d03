#!/usr/bin/env bash
# Stops the simulator at random moments while it writes matches through to a data folder (an
# abrupt exit right after a chosen play, or SIGKILL at a random time), resumes what it left, and
# checks that every resumed position is one the matches had really reached and that the resumed
# match then plays to its end. The reference is the same seeds played through in memory: the
# same seed gives the same record whatever the store.
#   crash_resume.sh HOKM_BINARY      (CRASH_RUNS, CRASH_SEED to vary)
# Each run takes a fresh seed and prints it; CRASH_SEED replays a run's seeds and stop points (the
# moment of a SIGKILL still varies with the machine's speed).
set -euo pipefail
hokm=$1
work=$(mktemp -d)
runs=${CRASH_RUNS:-24}
base=${CRASH_SEED:-$((RANDOM * 32768 + RANDOM))}
# The stop points and kill delays follow the seed.
RANDOM=$base
replay="replay with CRASH_SEED=$base CRASH_RUNS=$runs"
finish() {
  local rc=$?
  rm -rf "$work"
  ((rc == 0)) || echo "crash test failed: $replay" >&2
}
trap finish EXIT
echo "crash test: $runs runs from seed $base ($replay)"

options=(
  "--difficulty 0 --length 3"
  "--difficulty 1 --length 7 --variants"
  "--difficulty 2 --length 5 --seat0 hard"
  "--difficulty 1 --length 9 --variants --seat0 easy"
)
resumed=0
for ((i = 0; i < runs; i++)); do
  seed=$((base + 100 * i))
  read -r -a opts <<<"${options[$((i % ${#options[@]}))]}"
  dir=$work/data$i
  if ((i % 2 == 0)); then
    # An exit right after the n-th play of one match has been written through.
    "$hokm" sim --seed "$seed" --matches 1 "${opts[@]}" --record "$work/ref$i.jsonl" >/dev/null
    plays=$(grep -c '"ev":"play"' "$work/ref$i.jsonl")
    n=$((RANDOM % plays + 1))
    set +e
    "$hokm" sim --data-dir "$dir" --seed "$seed" --matches 1 "${opts[@]}" --stop-after-plays "$n" \
      >/dev/null 2>&1
    rc=$?
    set -e
    if ((rc != 3)); then
      echo "run $i: the stop after play $n of $plays did not happen (exit $rc)" >&2
      exit 1
    fi
  else
    # SIGKILL at a random moment of a run of several matches.
    "$hokm" sim --seed "$seed" --matches 30 "${opts[@]}" --record "$work/ref$i.jsonl" >/dev/null
    "$hokm" sim --data-dir "$dir" --seed "$seed" --matches 30 "${opts[@]}" >/dev/null 2>&1 &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400 + 20)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  "$hokm" sim --data-dir "$dir" --resume --seed "$((seed + 7))" --record "$work/res$i.jsonl" \
    >/dev/null
  if ! "$hokm" sim --verify "$work/res$i.jsonl" --reference "$work/ref$i.jsonl" >/dev/null; then
    echo "run $i (seed $seed, ${opts[*]}):" >&2
    "$hokm" sim --verify "$work/res$i.jsonl" --reference "$work/ref$i.jsonl" >&2 || true
    exit 1
  fi
  grep -q '"ev":"resume"' "$work/res$i.jsonl" && resumed=$((resumed + 1))
  if ! grep -q '"ev":"match_end"' "$work/res$i.jsonl"; then
    echo "run $i: the resumed match did not end" >&2
    exit 1
  fi
done
echo "crash test passed: $resumed of $runs runs resumed a saved match"
if ((resumed < runs / 3)); then
  echo "too few runs stopped inside a match to test the resume" >&2
  exit 1
fi
