#!/usr/bin/env bash
# A whole match through the real program under a virtual X server, played with the mouse as a
# person would: the pre-game panel starts it, the human's cards are tapped until a hand is
# decided, the match is left through the back dialog (Escape), the program is started again,
# the match is resumed and finished with drag-to-play (in Farsi), and the outcome is read back
# with `hokm prefs dump`. The program says where its controls and seat 0's cards are through
# --ui-dump, so every click lands on a real card or button. Shots are kept in
# <build>/screenshots/table/.
#   tests/table/play_match.sh path/to/hokm
set -uo pipefail
# The whole run is bounded (780 s); every wait below is bounded too.
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" table 780

# The window: 540x960 pixels shows the 1080x1920 design area at half scale, no letterbox.
W=540
H=960
xvfb_start || die "no virtual X server"

dump() { "$hokm" prefs dump --data-dir "$data"; }
stored() {  # stored KEY: a value of the obscured store
  dump | awk -v k="\"$1\":" '$1 == k { v = $2; sub(/,$/, "", v); gsub(/"/, "", v); print v }'
}

# ---------------------------------------------------------------- a match started by taps

start_game --speed 3 --play-by tap --lang en --seed 11
shot home
check "a first start shows no resume control" bash -c "! grep -q 'HomeCanvas/Resume' '$ui'"
press HomeCanvas/Play
wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "the pre-game panel did not open"
sleep 0.8
shot setup
three_points
check "the hands picker stops at 3" bash -c "! grep -q 'Setup/Box/Fill/Dast/Prev ' '$ui'"
press HomeCanvas/Setup/Box/Fill/Start
wait_for 10 in_scene Game || die "the table did not open"
check "the match has the chosen length" wait_for 5 is length 3
sleep 1
shot table

tried_illegal=0
cards_tapped=0
until is result 1 || is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the first hand did not end in time"
  if [ $tried_illegal = 0 ] && is mayAct 1 && [ -n "$(card_tap 0)" ]; then
    # A card that may not be played stays in the hand, with the wrong-card toast.
    before=$(hand_size)
    bad=$(card_tap 0)
    tap_at "${bad%,*}" "${bad#*,}"
    check "an illegal card shows the wrong-card toast" \
      wait_for 3 grep -q '^toast Incorrect card!$' "$ui"
    shot wrong_card
    check "an illegal card stays in the hand" [ "$(hand_size)" -eq "$before" ]
    tried_illegal=1
    continue
  fi
  step
  [ "$acted" = card ] && cards_tapped=$((cards_tapped + 1))
  [ "$acted" = card ] && [ $cards_tapped = 3 ] && shot third_card
  [ -n "$acted" ] || sleep 0.1
done
echo "first hand decided after $cards_tapped tapped cards: points $(field points)"
check "cards were played by tapping" [ $cards_tapped -gt 0 ]
sleep 1
shot hand_over

# Leave through the back dialog; the match stays resumable.
xdotool key --window "$win" Escape
wait_for 10 settled TableCanvas/ExitPanel/Box/Fill/Leave || die "Escape opened no exit dialog"
sleep 0.5
shot exit_dialog
press TableCanvas/ExitPanel/Box/Fill/Leave
wait_for 10 in_scene Home || die "leaving did not return home"
check "the home screen offers the resume" wait_for 5 has_control HomeCanvas/Resume
shot home_resume
check "the program ends through the exit dialog at home" quit_game
check "the left match is stored as resumable" [ "$(stored hasresume)" = 1 ]
first_points=$(stored result)
echo "stored match points after the first hand: $first_points"

# ---------------------------------------------------------------- resumed, played by drags

start_game --speed 3 --play-by drag --lang fa
check "the resume control is there after a restart" wait_for 5 has_control HomeCanvas/Resume
press HomeCanvas/Resume
wait_for 10 in_scene Game || die "the resume did not open the table"
check "the resumed match keeps its length" wait_for 5 is length 3
MODE=drag
tried_tap=0
cards_dragged=0
hands=0
until is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the match did not end in time"
  if is result 1; then
    hands=$((hands + 1))
    sleep 0.8
    shot "result_$hands"
    press TableCanvas/ResultPanel/Box/Fill/Next
    wait_for 5 is result 0
    continue
  fi
  if [ $tried_tap = 0 ] && is mayAct 1 && [ -n "$(card_tap 1)" ]; then
    # In drag mode a plain tap plays nothing.
    before=$(hand_size)
    t=$(card_tap 1)
    tap_at "${t%,*}" "${t#*,}"
    sleep 0.6
    check "a tap plays nothing in drag mode" [ "$(hand_size)" -eq "$before" ]
    # Released off the table, the card goes back to the hand.
    t=$(card_tap 1)
    drag "${t%,*}" "${t#*,}" 540 1880
    sleep 0.6
    check "a card released off the table goes back" [ "$(hand_size)" -eq "$before" ]
    tried_tap=1
    continue
  fi
  step
  if [ "$acted" = card ]; then
    cards_dragged=$((cards_dragged + 1))
    [ $cards_dragged = 2 ] && shot dragged_card
  fi
  [ -n "$acted" ] || sleep 0.1
done
points=$(field points)
echo "match over after $cards_dragged dragged cards: points $points"
check "cards were played by dragging" [ $cards_dragged -gt 0 ]
sleep 1.5
shot game_over
press TableCanvas/GameOverPanel/Box/Fill/Home
wait_for 10 in_scene Home || die "the game-over panel did not lead home"
sleep 0.5
shot home_after
check "a finished match offers no resume" bash -c "! grep -q 'HomeCanvas/Resume' '$ui'"
check "the program ends through the exit dialog at home" quit_game

# ---------------------------------------------------------------- the outcome as stored

p1=${points%:*}
p2=${points#*:}
echo "stored: hasresume $(stored hasresume), result $(stored result), dastcount $(stored dastcount)"
check "the finished match is no longer resumable" [ "$(stored hasresume)" = 0 ]
check "the stored match points are the ones shown" [ "$(stored result)" = "$p1$p2" ]
check "the match ran to its length" [ $((p1 + p2)) -ge 3 ]
check "the store kept the match length" [ "$(stored dastcount)" = 3 ]
check "drag-to-play is the stored setting" bash -c "'$hokm' prefs dump --data-dir '$data' | grep -q '\"click\": false'"

summary
