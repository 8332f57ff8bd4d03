#!/usr/bin/env bash
# The rules screen in the real program under a virtual X server, in both languages at two sizes:
# opened from the home screen and, over a match in progress, from the table's settings screen;
# read down by the wheel, a drag, Page Down and the arrows; closed by Escape or its Back control,
# each time back where it was opened. At the table it leaves the match as it was (the stored
# entries are the same before and after, and the match plays on to its end), and L shows the
# last trick until L, Escape or a tap puts it away. Shots in <build>/screenshots/rules/.
#   tests/screen/rules_screen.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" rules 900
command -v jq >/dev/null || { echo "jq is missing"; exit 1; }

xvfb_start 1200x2000 || die "no virtual X server"

key() { xdotool key --window "$win" "$@"; }
rules() { keyed rules "$1"; }  # rules scrolled|range: the open screen's numbers, empty when shut
shown() { [ -n "$(rules range)" ]; }
shut() { [ -z "$(rules range)" ]; }
below() { [ "$(rules scrolled)" -gt "$1" ]; }
above() { [ "$(rules scrolled)" -lt "$1" ]; }
at_end() { [ "$(rules scrolled)" = "$(rules range)" ]; }
stored() { "$hokm" prefs dump --data-dir "$data" | jq -S 'del(.stats)' | sha256sum; }

# read_rules NAME: the screen just opened: shots at its top, further down and at its end; every
# way of scrolling moves the text.
read_rules() {
  local name=$1 s
  wait_for 5 shown || die "$name: the rules did not open"
  sleep 0.5
  shot "$name-top"
  check "$name: opens at the top" [ "$(rules scrolled)" = 0 ]
  check "$name: the text is far longer than the screen" [ "$(rules range)" -gt 1000 ]
  xdotool mousemove --window "$win" "$(px 540)" "$(py 960)" click 5 click 5 click 5
  check "$name: the wheel moves the text" wait_for 3 below 0
  s=$(rules scrolled)
  drag 540 500 540 1100
  check "$name: a drag moves it" wait_for 3 below "$s"
  s=$(rules scrolled)
  key Next
  check "$name: Page Down moves it" wait_for 3 below "$s"
  s=$(rules scrolled)
  key Down
  check "$name: the down arrow moves it" wait_for 3 below "$s"
  sleep 0.5
  shot "$name-scrolled"
  s=$(rules scrolled)
  key Up
  check "$name: the up arrow moves it back" wait_for 3 above "$s"
  for _ in $(seq 12); do key Next; sleep 0.1; done
  check "$name: Page Down stops at the end" wait_for 3 at_end
  sleep 0.5
  shot "$name-end"
}

# ---------------------------------------------------------------- from the home screen

home_rules() {  # home_rules LANG WIDTH HEIGHT CLOSE(escape|back)
  W=$2
  H=$3
  start_game --lang "$1" --seed 5
  press HomeCanvas/Rules
  read_rules "home-$1-$W"
  if [ "$4" = escape ]; then key Escape; else press RulesCanvas/RulesScreen/page/bottombar/Back; fi
  check "home $1 $W: $4 closes it" wait_for 3 shut
  sleep 0.5
  check "home $1 $W: the home screen is back, with no exit dialog" \
    bash -c "[ \"\$(awk '\$1 == \"scene\" { print \$2 }' '$ui')\" = Home ] &&
      grep -q '^control HomeCanvas/Play ' '$ui'"
  stop_game
}
home_rules en 540 960 escape
home_rules fa 540 960 back
home_rules en 1080 1920 back
home_rules fa 1080 1920 escape

# ---------------------------------------------------------------- at the table

# to_table LANG WIDTH HEIGHT: a new match of three points, at the first turn of seat 0
to_table() {
  W=$2
  H=$3
  rm -rf "$data"
  start_game --speed 3 --lang "$1" --seed 5
  press HomeCanvas/Play
  three_points
  press HomeCanvas/Setup/Box/Fill/Start
  wait_for 10 in_scene Game || die "the table did not open"
  until is mayAct 1; do
    [ $SECONDS -lt $deadline ] || die "seat 0's turn never came"
    step
    sleep 0.1
  done
  sleep 1
}
table_rules() {  # table_rules NAME: from the settings screen, back to it, and closing that
  press TableCanvas/Header/Settings
  press TableCanvas/SettingsScreen/Box/Fill/Rules
  read_rules "$1"
  key Escape
  check "$1: Escape closes it" wait_for 3 shut
  check "$1: the settings screen is back, with no exit dialog" \
    wait_for 3 has_control TableCanvas/SettingsScreen/Box/Fill/Close
  check "$1: ... and no exit dialog" bash -c "! grep -q '^control TableCanvas/ExitPanel' '$ui'"
  press TableCanvas/SettingsScreen/Box/Fill/Close
  wait_for 5 bash -c "! grep -q '^control TableCanvas/SettingsScreen' '$ui'"
}

to_table en 540 960
before=$(stored)
table_state=$(field tricks)/$(field current)/$(hand_size)
table_rules table-en-540
check "the match is stored as it was" [ "$(stored)" = "$before" ]
check "the table stands as it was" [ "$(field tricks)/$(field current)/$(hand_size)" = "$table_state" ]

# The last trick: once a trick has been taken.
last_trick_checked=
until is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the match did not end in time"
  if is result 1; then
    press TableCanvas/ResultPanel/Box/Fill/Next
    wait_for 5 is result 0
    continue
  fi
  if [ -z "$last_trick_checked" ] && is mayAct 1 && [ "$(keyed follow last)" != -1 ]; then
    sleep 0.5
    key l
    check "L shows the last trick" wait_for 3 bash -c "grep -q '^follow .*shown=1' '$ui'"
    sleep 0.5
    shot last-trick
    key l
    check "L again puts it away" wait_for 3 bash -c "grep -q '^follow .*shown=0' '$ui'"
    key l
    wait_for 3 bash -c "grep -q '^follow .*shown=1' '$ui'"
    key Escape
    check "Escape puts it away" wait_for 3 bash -c "grep -q '^follow .*shown=0' '$ui'"
    sleep 0.5
    check "... and opens no exit dialog" bash -c "! grep -q '^control TableCanvas/ExitPanel' '$ui'"
    key l
    wait_for 3 bash -c "grep -q '^follow .*shown=1' '$ui'"
    tap_at 540 1000
    check "a tap puts it away" wait_for 3 bash -c "grep -q '^follow .*shown=0' '$ui'"
    check "seat 0 may still play" is mayAct 1
    last_trick_checked=1
    continue
  fi
  step
  [ -n "$acted" ] || sleep 0.1
done
check "the last trick was looked at" [ -n "$last_trick_checked" ]
check "the match played on to its end" is gameOver 1
stop_game

for run in "fa 540 960" "en 1080 1920" "fa 1080 1920"; do
  # shellcheck disable=SC2086  # the run's three words
  set -- $run
  to_table "$1" "$2" "$3"
  table_rules "table-$1-$2"
  stop_game
done
summary
