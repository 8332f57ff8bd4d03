#!/usr/bin/env bash
# The statistics screen in the real program under a virtual X server, in both languages and two
# sizes, over the counts of simulated matches: shots kept in <build>/screenshots/stats-*.png;
# pixel probes for the bars, and the reset control that asks before it clears.
#   tests/screen/stats_screen.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../lib/xvfb.bash"
xvfb_require xdotool xwd identify
command -v jq >/dev/null || { echo "jq is missing"; exit 1; }

out=$(dirname "$hokm")/screenshots
mkdir -p "$out"
rm -f "$out"/stats-*.png
xvfb_start 1200x2000 || exit 1

data=$work/data
"$hokm" sim --data-dir "$data" --matches 12 --seed 5 --difficulty 1 --variants >/dev/null
"$hokm" sim --data-dir "$data" --matches 4 --seed 9 --difficulty 2 --length 5 >/dev/null
played() { "$hokm" --data-dir "$data" prefs dump | jq '[.stats[] | .matches_played // 0] | add // 0'; }
check "the matches were counted" [ "$(played)" -eq 16 ]

open_stats() {  # open_stats LANG WIDTH HEIGHT
  W=$2
  H=$3
  "$hokm" --scene Stats --lang "$1" --size "${W}x${H}" --seconds 60 --data-dir "$data" \
    >/dev/null 2>"$work/stderr.txt" &
  game_pid=$!
  win=$(timeout 10 xdotool search --sync --name '^Hokm$' | head -1)
  [ -n "$win" ] || { echo "no game window appeared"; cat "$work/stderr.txt"; exit 1; }
  sleep 1.5
}
close_stats() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=
}

for lang in en fa; do
  open_stats $lang 540 960
  shot stats-$lang-540
  # Normal's "Hands won" bar: its track starts green on the reading side.
  if [ $lang = en ]; then bx=$(px 375); else bx=$(px 705); fi
  by=$(py 1197)
  filled() { near "$(pixel stats-$lang-540 "$bx" "$by")" 59C76B 40; }
  check "$lang: the normal level's hands bar is filled on the reading side" filled
  close_stats
done

open_stats en 1080 1920
shot stats-en-1080
# The reset asks first: a press opens the question and the counts stay until it is answered
# (the stores are read once the game has gone: a running game holds them).
tap_at 820 115
sleep 0.5
shot stats-en-ask
close_stats
check "the reset asks first" [ "$(played)" -eq 16 ]
open_stats en 1080 1920
tap_at 820 115
sleep 0.5
tap_at 320 865
sleep 0.5
shot stats-en-cleared
close_stats
check "the answer clears the counts" [ "$(played)" -eq 0 ]
summary
