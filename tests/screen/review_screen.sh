#!/usr/bin/env bash
# The review of a hand in the real program under a virtual X server, with the banner allowed, in
# both languages, portrait and landscape: a hand is played by taps to its end, the result panel's
# Review control opens the review and its worker's review arrives within seconds; the arrow keys,
# a tap on the table and a swipe step through the tricks, Escape closes it and the match goes on;
# the hand history's row opens the same review. In landscape a whole match of three points is
# played on and its last hand reviewed from the game-over panel, Page Up going to the hand before.
# Shots in <build>/screenshots/review/.
#   tests/screen/review_screen.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" review 840
export HOKM_ADS=consent=granted,banner=ok,interstitial=fail,rewarded=delay:0.1,video=0.3,close=auto

xvfb_start 1300x2000 || die "no virtual X server"

key() { xdotool key --window "$win" "$@"; }
trick() { local t; t=$(keyed review trick); echo "${t%/*}"; }
tricks() { local t; t=$(keyed review trick); echo "${t#*/}"; }
open_review() { [ -n "$(keyed review trick)" ]; }
shut() { [ -z "$(keyed review trick)" ]; }
ready() { [ "$(keyed review ready)" = 1 ]; }
at_trick() { [ "$(trick)" = "$1" ]; }

# review LANG WIDTH HEIGHT [whole]: one hand played and reviewed; with "whole" a match of three
# points played on to its end and its last hand reviewed from the game-over panel.
review() {
  local lang=$1 name="$1-$2x$3" whole=${4:-}
  W=$2
  H=$3
  rm -rf "$data"
  start_game --speed 3 --play-by tap --lang "$lang" --seed 21
  press HomeCanvas/Play
  wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "$name: no pre-game panel"
  sleep 0.5
  if [ -n "$whole" ]; then
    three_points
  fi
  press HomeCanvas/Setup/Box/Fill/Start
  wait_for 10 in_scene Game || die "$name: the table did not open"
  until is result 1 || is gameOver 1; do
    [ $SECONDS -lt $deadline ] || die "$name: the hand did not end in time"
    step
    [ -n "$acted" ] || sleep 0.1
  done
  check "$name: the first hand ends in the result panel" is result 1
  sleep 0.8
  shot "$name-result"
  press TableCanvas/ResultPanel/Box/Fill/Review
  check "$name: Review opens the review" wait_for 5 open_review
  check "$name: the review is ready within a few seconds" wait_for 10 ready
  sleep 0.5
  shot "$name-first"
  check "$name: it opens at the first trick" at_trick 0
  local forward=Right back=Left
  [ "$lang" = fa ] && forward=Left back=Right
  key "$forward"
  check "$name: the arrow key steps forward" wait_for 3 at_trick 1
  key "$back"
  check "$name: the other arrow steps back" wait_for 3 at_trick 0
  canvas_shape
  local cx=$((CW / 3)) cy=$((CH / 2))
  tap_at "$cx" "$cy"
  check "$name: a tap on the table steps forward" wait_for 3 at_trick 1
  if [ "$lang" = fa ]; then drag $((cx + 150)) "$cy" $((cx - 150)) "$cy"; else
    drag $((cx - 150)) "$cy" $((cx + 150)) "$cy"; fi
  check "$name: a swipe from the reading side steps back" wait_for 3 at_trick 0
  for _ in $(seq 4); do key "$forward"; sleep 0.1; done
  wait_for 3 at_trick 4
  sleep 0.5
  shot "$name-trick5"
  for _ in $(seq 14); do key "$forward"; sleep 0.05; done
  check "$name: the last trick is the hand's last" wait_for 3 at_trick $(($(tricks) - 1))
  sleep 0.5
  shot "$name-last"
  key Escape
  check "$name: Escape closes the review" wait_for 3 shut
  check "$name: the result panel is still there" is result 1
  press TableCanvas/ResultPanel/Box/Fill/Next
  check "$name: the next hand starts" wait_for 10 is result 0
  # The history lists the hand with its own Review control.
  press TableCanvas/Header/History
  wait_for 5 has_control "TableCanvas/HistoryPanel/Box/Fill/List/Content/Row/Review" ||
    die "$name: the history has no Review control"
  sleep 0.8
  shot "$name-history"
  press "TableCanvas/HistoryPanel/Box/Fill/List/Content/Row/Review"
  check "$name: the history's Review opens the first hand" wait_for 5 open_review
  check "$name: ready at once" ready
  key Escape
  check "$name: and Escape closes it" wait_for 3 shut
  if [ -n "$whole" ]; then
    press TableCanvas/HistoryPanel/Box/Fill/Close
    until is gameOver 1; do
      [ $SECONDS -lt $deadline ] || die "$name: the match did not end in time"
      if is result 1; then
        press TableCanvas/ResultPanel/Box/Fill/Next
        wait_for 10 is result 0
        continue
      fi
      step
      [ -n "$acted" ] || sleep 0.1
    done
    sleep 1
    shot "$name-gameover"
    press TableCanvas/GameOverPanel/Box/Fill/Review
    check "$name: the game-over panel's Review opens the last hand" wait_for 5 open_review
    check "$name: the last hand's review is ready" wait_for 10 ready
    local last
    last=$(keyed review hand)
    check "$name: the match had several hands" [ "$last" -ge 1 ]
    key Prior
    check "$name: Page Up goes to the hand before" wait_for 3 \
      bash -c "[ \"\$(awk '\$1 == \"review\" { print \$2; exit }' '$ui')\" = hand=$((last - 1)) ]"
    sleep 0.5
    shot "$name-earlier-hand"
    key Escape
    check "$name: Escape closes it over the game-over panel" wait_for 3 shut
  fi
  stop_game
}

review en 540 960
review fa 1080 1920
review fa 1280 800
# In landscape the banner, once it has come, lies over the hand: this match is played without it.
HOKM_ADS=${HOKM_ADS/banner=ok/banner=fail}
review en 1280 800 whole
summary
