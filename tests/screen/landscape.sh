#!/usr/bin/env bash
# The landscape canvas in the real program under a virtual X server: at 1280x800 and 1920x1080,
# in English and Farsi, the home screen, the settings, the shop, the statistics, the pre-game
# panel, the table mid-trick, the trump panel and a dialog; a window turned from landscape to
# portrait and back in the middle of a trick (xdotool windowsize), the play going on, and once
# more under an open dialog; and a whole match played in a landscape window with the mouse.
# Clicks land where the program's --ui-dump says its controls and cards are. Shots are kept in
# <build>/screenshots/landscape/.
#   tests/screen/landscape.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" landscape 840

xvfb_start 2000x2000 || die "no virtual X server"

canvas_is() { [ "$(awk '$1 == "canvas" { print $2 "x" $3; exit }' "$ui" 2>/dev/null)" = "$1" ]; }
# Every card of the hand can be tapped where the screen says it is.
all_cards_reachable() {
  [ "$(hand_size)" -gt 0 ] && ! awk '$1 == "card" && / tap=- /' "$ui" | grep -q .
}
dark() { [ "$(brightness "$(pixel "$1" "$2" "$3")")" -lt 30 ]; }
open_table() {  # open_table LANG: the table at once, on a fresh data folder
  rm -f "$ui"
  data=$work/data-table
  rm -rf "$data"
  "$hokm" --data-dir "$data" --size "${W}x${H}" --ui-dump "$ui" --scene Game --speed 3 \
    --lang "$1" --play-by tap --seed 1 >"$work/stdout.txt" 2>>"$work/stderr.txt" &
  game_pid=$!
  win=$(timeout 10 xdotool search --sync --pid "$game_pid" --name '^Hokm$' | head -1)
  [ -n "$win" ] || die "no game window appeared"
  wait_for 10 in_scene Game || die "the table did not open"
}
close_dialog() {  # close_dialog CONTROL: presses it and waits until it has gone
  press "$1"
  wait_for 5 bash -c "! grep -q '^control $1 ' '$ui'"
  sleep 0.5
}

# ---------------------------------------------------------------- the screens, each size and language

for size in 1280x800 1920x1080; do
  W=${size%x*}
  H=${size#*x}
  for lang in en fa; do
    tag=$lang-$size
    data=$work/data-home-$tag
    start_game --speed 3 --lang "$lang" --seed 4
    check "$tag: the canvas is landscape" wait_for 5 canvas_is 1920x1080
    sleep 1
    shot home-$tag
    if [ "$size" = 1280x800 ]; then
      check "$tag: letterboxed above and below, not at the sides" \
        bash -c "$(declare -f dark pixel brightness); magick=$magick out=$out;
          dark home-$tag 640 20 && dark home-$tag 640 780 && ! dark home-$tag 5 400"
    fi
    press HomeCanvas/Settings
    wait_for 5 has_control HomeCanvas/SettingsScreen/Box/Fill/Close || die "$tag: no settings"
    sleep 0.8
    shot settings-$tag
    close_dialog HomeCanvas/SettingsScreen/Box/Fill/Close
    press HomeCanvas/CardFaces
    wait_for 5 has_control HomeCanvas/CardsDialog/Box/Fill/Close || die "$tag: no shop"
    sleep 1
    shot shop-$tag
    close_dialog HomeCanvas/CardsDialog/Box/Fill/Close
    press HomeCanvas/Stats
    wait_for 10 in_scene Stats || die "$tag: no statistics"
    sleep 1
    shot stats-$tag
    xdotool key --window "$win" Escape
    wait_for 10 in_scene Home || die "$tag: the statistics did not return home"
    sleep 0.6
    press HomeCanvas/Rules
    wait_for 5 has_control RulesCanvas/RulesScreen/page/bottombar/Back || die "$tag: no rules"
    sleep 0.5
    shot rules-$tag
    close_dialog RulesCanvas/RulesScreen/page/bottombar/Back
    press HomeCanvas/Play
    wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "$tag: no pre-game panel"
    sleep 0.8
    shot setup-$tag
    stop_game

    # The table: seat 0 is the first hakem with this seed, so the trump panel comes first.
    open_table "$lang"
    check "$tag: the trump panel shows" wait_for 20 is trumpPanel 1
    sleep 1
    shot trump-$tag
    step
    midtrick=0
    until [ $midtrick = 1 ]; do
      [ $SECONDS -lt $deadline ] || die "$tag: no trick in time"
      if is mayAct 1 && [ "$(field trick)" -ge 2 ]; then
        sleep 0.3
        shot table-$tag
        check "$tag: every card of the hand can be tapped" all_cards_reachable
        midtrick=1
        break
      fi
      step
      [ -n "$acted" ] || sleep 0.1
    done
    # The back key's dialog, over the table.
    xdotool key --window "$win" Escape
    wait_for 5 has_control TableCanvas/ExitPanel/Box/Fill/Stay || die "$tag: no leave dialog"
    sleep 0.8
    shot dialog-$tag
    close_dialog TableCanvas/ExitPanel/Box/Fill/Stay
    check "$tag: the table plays on after the dialog" wait_for 5 is mayAct 1
    press TableCanvas/Header/Settings
    wait_for 5 has_control TableCanvas/SettingsScreen/Box/Fill/Rules || die "$tag: no settings"
    sleep 0.8
    shot table-settings-$tag
    press TableCanvas/SettingsScreen/Box/Fill/Rules
    wait_for 5 has_control RulesCanvas/RulesScreen/page/bottombar/Back || die "$tag: no rules"
    sleep 0.5
    shot table-rules-$tag
    stop_game
  done
done

# ---------------------------------------------------------------- turned mid-trick, and back

W=1280
H=800
open_table en
wait_for 20 is trumpPanel 1 || die "no trump panel"
step
until is mayAct 1 && [ "$(field trick)" -ge 1 ]; do
  [ $SECONDS -lt $deadline ] || die "no trick to turn in"
  step
  [ -n "$acted" ] || sleep 0.1
done
before=$(hand_size)
# Laid now, the card is still on its way when the window turns.
tap=$(card_tap 1)
tap_at "${tap%,*}" "${tap#*,}"
# At the screen's corner, so the whole window stays on the screen at either size.
xdotool windowmove "$win" 0 0 windowsize "$win" 540 960
W=540
H=960
check "turned to portrait: the canvas is portrait" wait_for 5 canvas_is 1080x1920
check "the card laid while turning left the hand" wait_for 5 bash -c "[ \$(grep -c '^card ' '$ui') -lt $before ]"
sleep 1.2
shot turned-portrait
check "turned to portrait: every card of the hand can be tapped" \
  wait_for 20 bash -c "$(declare -f all_cards_reachable hand_size); ui=$ui; is() { :; }; all_cards_reachable"
for _ in 1 2 3; do
  wait_for 30 is mayAct 1 || break
  step
done
check "turned to portrait: the play goes on" [ "$acted" = card ]
xdotool windowmove "$win" 0 0 windowsize "$win" 1920 1080
W=1920
H=1080
check "turned back: the canvas is landscape" wait_for 5 canvas_is 1920x1080
sleep 1.2
shot turned-landscape
check "turned back: every card of the hand can be tapped" wait_for 20 all_cards_reachable
# A dialog open while the window turns stays open, and its buttons answer where they now are.
xdotool key --window "$win" Escape
wait_for 5 has_control TableCanvas/ExitPanel/Box/Fill/Stay || die "no leave dialog"
sleep 0.6
xdotool windowmove "$win" 0 0 windowsize "$win" 540 960
W=540
H=960
wait_for 5 canvas_is 1080x1920 || die "the window did not turn with the dialog open"
sleep 0.5
shot turned-dialog
check "the dialog stays open through the turn" has_control TableCanvas/ExitPanel/Box/Fill/Stay
close_dialog TableCanvas/ExitPanel/Box/Fill/Stay
check "its button answers after the turn" wait_for 5 is mayAct 1
# The rules, laid out in code, turn with the window too.
press TableCanvas/Header/Settings
press TableCanvas/SettingsScreen/Box/Fill/Rules
wait_for 5 has_control RulesCanvas/RulesScreen/page/bottombar/Back || die "no rules"
xdotool windowmove "$win" 0 0 windowsize "$win" 1280 800
W=1280
H=800
wait_for 5 canvas_is 1920x1080 || die "the window did not turn with the rules open"
sleep 0.8
shot turned-rules
check "the rules' back control is on the wide canvas" has_control RulesCanvas/RulesScreen/page/bottombar/Back
close_dialog RulesCanvas/RulesScreen/page/bottombar/Back
stop_game

# ---------------------------------------------------------------- a whole match, with the mouse

W=1280
H=800
data=$work/data-match
# As a player who allowed adverts gets them: the banner and interstitials, closed by hand.
HOKM_ADS=consent=granted,banner=delay:0.2,interstitial=delay:0.2,interstitial-wait=1,close=user,rewarded=delay:0.1,video=0.3 \
  start_game --speed 3 --play-by tap --lang en --seed 11
press HomeCanvas/Play
wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || die "the pre-game panel did not open"
sleep 0.8
three_points
press HomeCanvas/Setup/Box/Fill/Start
wait_for 10 in_scene Game || die "the table did not open"
check "the match has three hands' points" wait_for 5 is length 3
played=0
until is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the match did not end in time"
  if is result 1 && has_control TableCanvas/ResultPanel/Box/Fill/Next; then
    press TableCanvas/ResultPanel/Box/Fill/Next
    wait_for 5 is result 0
    continue
  fi
  step
  [ "$acted" = card ] && played=$((played + 1))
  [ "$acted" = card ] && [ $played = 5 ] && shot match-banner
  [ -n "$acted" ] || sleep 0.1
done
sleep 1
shot game-over
echo "match over after $played cards laid with the mouse: points $(field points)"
check "cards were laid with the mouse" [ $played -gt 0 ]
check "interstitials showed and were closed on the way" [ $interstitials -gt 0 ]
check "the match ended at its length" bash -c "p=$(field points); [ \$((\${p%:*} + \${p#*:})) -ge 3 ]"
press TableCanvas/GameOverPanel/Box/Fill/Home
check "the game-over panel leads home" wait_for 10 in_scene Home
stop_game
summary
