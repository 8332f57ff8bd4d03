#!/usr/bin/env bash
# A whole match through the real program under a virtual X server, played with the keyboard
# only (xdotool key), with the banner and interstitials on: the arrows move the focus toward the
# home screen's and the panels' buttons as they stand on the screen and across the legal cards,
# Enter presses or plays, a digit chooses the trump, Escape closes an interstitial once it may. The program says
# where the focus is through --ui-dump. Also: F11 toggles full screen, and the window's size
# is remembered in the plain store when it closes. Shots in <build>/screenshots/keys/.
#   tests/table/keyboard_match.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" keys 600
command -v jq >/dev/null || { echo "jq is missing"; exit 1; }

W=540
H=960
export HOKM_ADS=consent=granted,banner=delay:0.2,interstitial=delay:0.2,interstitial-wait=1,close=user,rewarded=delay:0.1,video=0.3
xvfb_start || die "no virtual X server"

focus() { awk '$1 == "focus" { $1 = ""; print substr($0, 2) }' "$ui" 2>/dev/null; }
key() { xdotool key --window "$win" "$@"; }
# focus_on PATTERN KEY: presses KEY until the focus matches (a bounded number of times)
focus_on() {
  local i
  for i in $(seq 16); do
    [[ "$(focus)" == $1 ]] && return 0
    key "$2"
    sleep 0.3
  done
  [[ "$(focus)" == $1 ]]
}
# steer_to CONTROL-PATH: arrows toward the control as it stands on the screen, one step at a time,
# as a player looking at it would: up or down while it is on another row, else left or right.
steer_to() {
  local i f tx ty fx fy
  for i in $(seq 24); do
    f=$(focus)
    [ "$f" = "$1" ] && return 0
    read -r tx ty < <(control "$1")
    if [ -z "$tx" ]; then sleep 0.2; continue; fi
    if [ -z "$f" ] || ! has_control "$f"; then key Down; sleep 0.3; continue; fi
    read -r fx fy < <(control "$f")
    key "$(awk -v tx="$tx" -v ty="$ty" -v fx="$fx" -v fy="$fy" 'BEGIN {
      dy = ty - fy; dx = tx - fx
      if (dy > 40 || dy < -40) print (dy > 0 ? "Up" : "Down"); else print (dx > 0 ? "Right" : "Left") }')"
    sleep 0.3
  done
  [ "$(focus)" = "$1" ]
}
press() {  # press CONTROL-PATH: focus it with the arrows, then Enter (no mouse in this run)
  steer_to "$1" || die "the focus never reached $1 (at: $(focus))"
  key Return
}
ad_shown() { has_control HouseAdverts/Interstitial/Close; }
# clear_ads: an interstitial on screen is waited out and closed with Escape.
clear_ads() {
  local i
  for i in $(seq 40); do
    [ "$(keyed adverts interstitial)" = 1 ] || return 0
    ad_shown && key Escape
    sleep 0.3
  done
  return 1
}

start_game --speed 3 --lang en --seed 5
sleep 1

# F11 twice leaves the window as it was (without a window manager full screen itself cannot be
# seen from outside).
key F11
sleep 1
key F11
sleep 1
back=$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { print $2 }')
check "F11 twice gives the window back" [ "$back" = ${W}x${H} ]

steer_to "HomeCanvas/Play" || die "no focus on the play button (at: $(focus))"
shot home_focus
key Return
sleep 1
three_points
press "HomeCanvas/Setup/Box/Fill/Start"
wait_for 10 in_scene Game || die "the table did not open"
check "the match is three hands long" wait_for 5 is length 3

trumps=0
cards=0
ads=0
until is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the match did not end in time"
  if ad_shown; then
    # Its close control shows once the countdown allows; Escape closes it then.
    key Escape
    wait_for 5 bash -c "! grep -q '^control HouseAdverts/Interstitial/Close ' '$ui'" && ads=$((ads + 1))
    continue
  fi
  if is trumpPanel 1; then
    key 2
    wait_for 5 is trumpPanel 0 && trumps=$((trumps + 1))
    continue
  fi
  if is result 1 && has_control TableCanvas/ResultPanel/Box/Fill/Next; then
    sleep 0.5
    press "TableCanvas/ResultPanel/Box/Fill/Next"
    wait_for 5 is result 0
    continue
  fi
  if is mayAct 1; then
    if ! focus_on "card *" Right; then sleep 0.1; continue; fi
    [ $cards = 2 ] && shot card_focus
    before=$(hand_size)
    key Return
    wait_for 5 bash -c "[ \$(grep -c '^card ' '$ui') -lt $before ]" && cards=$((cards + 1))
    continue
  fi
  sleep 0.1
done
echo "match over: $cards cards played and $trumps trumps chosen by keys, points $(field points)"
check "cards were played by keys" [ $cards -gt 0 ]
check "interstitials showed and Escape closed them" [ $ads -gt 0 ]
sleep 1.5
shot game_over
press "TableCanvas/GameOverPanel/Box/Fill/Home"
wait_for 10 in_scene Home || die "the game-over panel did not lead home"
sleep 0.5
# Escape at home asks before leaving (once the interstitial of the way home is closed); the
# dialog's Exit is pressed by keys too.
clear_ads || die "the interstitial on the way home did not close"
key Escape
sleep 0.8
press "HomeCanvas/ExitDialog/Box/Fill/Buttons/Leave"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && die "the program did not end from the exit dialog"
wait "$game_pid"
check "the program ends from the exit dialog" [ $? -eq 0 ]
game_pid=

dump=$("$hokm" prefs dump --data-dir "$data")
check "the match is in the statistics" \
  [ "$(jq '[.stats[] | .matches_played // 0] | add' <<<"$dump")" = 1 ]
check "the trump chosen by key is counted" \
  [ "$(jq "[.stats[] | .trump_chosen_1 // 0] | add" <<<"$dump")" = "$trumps" ]
check "the window's size is remembered" \
  [ "$(jq -c '[.prefs.windowwidth, .prefs.windowheight]' <<<"$dump")" = "[$W,$H]" ]
summary
