#!/usr/bin/env bash
# The Expert difficulty and the hint under a virtual X server: the pre-game panel's fourth
# difficulty starts a match, and on the human's turn the hint lifts a legal card of the hand
# without playing it, in English at 540x960 and in Farsi at 1080x1920. Shots are kept in
# <build>/screenshots/hint/.
#   tests/table/hint.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" hint 600

xvfb_start 1280x2000 || die "no virtual X server"

hinted() { awk '$1 == "card" && / hinted=1 / { print $2, $3, $4 }' "$ui" 2>/dev/null; }
hinted_legal() { grep -q '^card .* legal=1 .* hinted=1 ' "$ui"; }
open_game() {  # open_game WIDTH HEIGHT ARGS...
  W=$1 H=$2
  data=$work/data-$W
  shift 2
  start_game --speed 3 "$@"
}
# Until the human is to lay a card: the trump panel answered with its first suit.
until_our_card() {
  until is mayAct 1; do
    [ $SECONDS -lt $deadline ] || die "the human's turn did not come"
    if is trumpPanel 1; then
      press "TableCanvas/HokmPanel/Box/Fill/WithoutSaras/Choice0"
      wait_for 5 is trumpPanel 0
    fi
    sleep 0.1
  done
}

run() {  # run WIDTH HEIGHT LANG
  local tag="$3_$1x$2"
  open_game "$1" "$2" --play-by tap --lang "$3" --seed 5
  press HomeCanvas/Play
  wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "the pre-game panel did not open"
  sleep 0.8
  # Normal, Hard, Expert; the arrow goes no further.
  press HomeCanvas/Setup/Box/Fill/Sakhti/Next
  sleep 0.2
  press HomeCanvas/Setup/Box/Fill/Sakhti/Next
  sleep 0.4
  check "$tag: Expert is the last difficulty" \
    bash -c "! grep -q 'Setup/Box/Fill/Sakhti/Next ' '$ui'"
  shot "setup_$tag"
  press HomeCanvas/Setup/Box/Fill/Start
  wait_for 10 in_scene Game || die "the table did not open"
  until_our_card
  check "$tag: the hint is offered on the human's turn" wait_for 5 has_control TableCanvas/Hint
  local before
  before=$(hand_size)
  press TableCanvas/Hint
  check "$tag: the hint lifts one card" wait_for 5 bash -c "[ -n \"\$(awk '\$1 == \"card\" && / hinted=1 /' '$ui')\" ]"
  check "$tag: the lifted card may be played" hinted_legal
  sleep 0.5
  check "$tag: the hint plays nothing" [ "$(hand_size)" -eq "$before" ]
  check "$tag: the turn stays with the human" is mayAct 1
  shot "hint_$tag"
  echo "$tag: hinted $(hinted)"
  stop_game
}

run 540 960 en
run 1080 1920 fa
summary
