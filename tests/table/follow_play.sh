#!/usr/bin/env bash
# Following the play through the real program under a virtual X server: a match is started and
# played by taps until a trick has been won; a tap on that team's won pile shows the last trick
# face up at the four seats' places (checked in the pixels there, and against the screen
# description), a second tap puts it away, the header's control shows it again and the next
# card laid puts it away; the trump countdown is let run once, and its toast names the suit. The
# match is left; after a restart in the other language "New match" asks first, Continue resumes
# it with drag-to-play, and the last trick is looked at again from the restored piles. Shots go
# to <build>/screenshots/follow/ (FOLLOW_SIZE=WxH picks another window size, e.g. 1080x1920;
# FOLLOW_FIRST_LANG=fa starts in Farsi and resumes in English; FOLLOW_SEED another match).
#   tests/table/follow_play.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../lib/xvfb.bash"
source "$(dirname "$(realpath "$0")")/../lib/table_play.bash"
xvfb_require xdotool xwd

size=${FOLLOW_SIZE:-540x960}
W=${size%x*}
H=${size#*x}
first=${FOLLOW_FIRST_LANG:-en}
second=fa
[ "$first" = fa ] && second=en
out=$(dirname "$hokm")/screenshots/follow/$size-$first
mkdir -p "$out"
rm -f "$out"/*.png
data=$work/data
ui=$work/ui.txt
deadline=$((SECONDS + 600))
xvfb_start $((W + 100))x$((H + 100)) || die "no virtual X server"

follow() { keyed follow "$1"; }
follows() { [ "$(follow "$1")" = "$2" ]; }

# The mean brightness (0..1) of the pixels of a look-back card (100 x 150 canvas units, inside
# its 127 x 178) centred on a canvas point: a card face is mostly white, the shaded table dark.
card_brightness() {  # card_brightness SHOT X Y
  local x y w h
  x=$(px "$2") y=$(py "$3") w=$(px 100) h=$(px 150)
  "$magick" "$out/$1.png" -crop ${w}x${h}+$((x - w / 2))+$((y - h / 2)) +repage \
    -colorspace Gray -format '%[fx:mean]' info:
}
bright() { awk -v b="$(card_brightness "$@")" 'BEGIN { exit !(b > 0.6) }'; }
# The gold edge beside the winner's look-back card: a pixel just outside its left edge, at the
# card's height.
gold_at() {  # gold_at SHOT X Y
  local c
  c=$(pixel "$1" "$(px "$2")" "$(py "$3")")
  [ ${#c} -eq 6 ] && [ $((16#${c:0:2})) -gt 180 ] && [ $((16#${c:2:2})) -gt 130 ] &&
    [ $((16#${c:4:2})) -lt 120 ]
}

# One step of the human's part (table_play.bash), except that the trump countdown is let run
# out once: a toast names the suit it chose.
let_timer=1
play_step() {
  if is trumpPanel 1 && [ $let_timer = 1 ]; then
    let_timer=0
    check "the trump countdown chooses a suit" wait_for 9 is trumpPanel 0
    check "a toast names the suit the countdown chose" wait_for 2 bash -c \
      "grep -q '^toast .*[♥♠♦♣]' '$ui'"
    shot timer_trump
    acted=trump
    return
  fi
  step
}

# The pile and the look-back's places, from the screen description.
point() { follow "$1" | tr ',' ' '; }
# Looks at the last trick from the pile of its winner's team and checks it on the screen.
look_back() {  # look_back SHOT-NAME
  local team pile seat p
  team=$(($(follow last) % 2 + 1))
  pile=$(point "pile$team")
  shot "$1_before"
  # shellcheck disable=SC2086
  tap_at $pile
  check "$1: a tap on the pile shows the last trick" wait_for 3 follows shown 1
  sleep 0.3
  shot "$1"
  for seat in 0 1 2 3; do
    # shellcheck disable=SC2046
    check "$1: a face-up card at seat $seat's place" bright "$1" $(point "place$seat")
  done
  p=($(point "place$(follow last)"))
  # The winner's card is 0.8 x 1.12 world units (127 x 178 canvas units); its edge lies just
  # outside that.
  check "$1: the winner's card has its gold edge" \
    gold_at "$1" "$(awk -v x="${p[0]}" 'BEGIN { print x - 68 }')" "${p[1]}"
  # shellcheck disable=SC2086
  tap_at $pile
  check "$1: a second tap puts it away" wait_for 3 follows shown 0
}

# ---------------------------------------------------------------- a match by taps

start_game --play-by tap --lang "$first" --seed "${FOLLOW_SEED:-7}" --speed 1
press HomeCanvas/Play
wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "the pre-game panel did not open"
press HomeCanvas/Setup/Box/Fill/Start
wait_for 10 in_scene Game || die "the table did not open"

lifted=0
looked=0
until is result 1 || is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the first hand did not end in time"
  if [ $lifted = 0 ] && ! follows winner -1 && [ -n "$(follow winner)" ]; then
    shot winner_lifted
    lifted=1
  fi
  if [ $looked = 0 ] && is mayAct 1 && ! follows last -1; then
    look_back tapped
    check "the trick counts show in the screen description" \
      bash -c "[ '$(follow counts)' = '$(field tricks)' ]"
    press TableCanvas/Header/LastTrick
    check "the header control shows the last trick" wait_for 3 follows shown 1
    play_step
    check "the next card laid puts the last trick away" wait_for 3 follows shown 0
    looked=1
    continue
  fi
  play_step
  [ -n "$acted" ] || sleep 0.05
done
check "the last trick was looked at in the first hand" [ $looked = 1 ]
check "a trick's winner was seen marked while its trick was gathered" [ $lifted = 1 ]
sleep 1.2
shot "result_$first"
press TableCanvas/ResultPanel/Box/Fill/Next
check "a new hand has no last trick" wait_for 10 follows last -1

# Into the next hand until a trick is won there, then leave and resume after a restart in Farsi
# with drag-to-play: the last trick comes back from the restored piles.
until is mayAct 1 && ! follows last -1; do
  [ $SECONDS -lt $deadline ] || die "no trick was won in the second hand in time"
  play_step
  [ -n "$acted" ] || sleep 0.05
done
last_cards() { tr ' ' '\n' <"$ui" | grep '^card[0-3]=' | tr '\n' ' '; }
before_cards=$(last_cards)
xdotool key --window "$win" Escape
press TableCanvas/ExitPanel/Box/Fill/Leave
wait_for 10 in_scene Home || die "leaving did not return home"
check "the program ends on Escape at home" quit_game
start_game --play-by drag --lang "$second" --speed 1
# "New match" with a match saved asks first; Continue resumes it.
press HomeCanvas/Play
check "a new match asks first while one is saved" \
  wait_for 5 has_control HomeCanvas/NewMatchQuestion/Box/Fill/First
sleep 0.3
shot new_match_question
press HomeCanvas/NewMatchQuestion/Box/Fill/First
wait_for 10 in_scene Game || die "Continue did not open the table"
check "the resumed table knows the last trick" wait_for 10 bash -c \
  "grep -q '^follow .*last=[0-3]' '$ui'"
check "it is the trick seen before leaving" [ "$(last_cards)" = "$before_cards" ]
MODE=drag
looked=0
until [ $looked = 1 ]; do
  [ $SECONDS -lt $deadline ] || die "the human's turn did not come after the resume in time"
  if is mayAct 1 && ! follows last -1; then
    look_back resumed
    press TableCanvas/Header/LastTrick
    wait_for 3 follows shown 1
    play_step
    check "a dragged card puts the last trick away" wait_for 3 follows shown 0
    looked=1
    continue
  fi
  play_step
  [ -n "$acted" ] || sleep 0.05
done
until is result 1 || is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the resumed hand did not end in time"
  play_step
  [ -n "$acted" ] || sleep 0.05
done
sleep 1.2
shot "result_$second"

summary
