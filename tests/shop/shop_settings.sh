#!/usr/bin/env bash
# The shop and the settings screen through the real program under a virtual X server, used with
# the mouse: coins earned at home buy a card back (for exactly the balance) and a table
# background, a shortage opens the free-coins box, and the match shows both (the colours of the
# partner's fan of backs and of the bare table). At the table the settings control opens the
# settings; English and back to Farsi mirror its rows (the switch's green on the other side);
# Very Fast makes the trick's collection take less time; the dimming switch flips its setting;
# with tap-to-play off a card is played by dragging it onto the table. Then the screens at
# 1080x1920 in both languages. Every click lands where --ui-dump says the control is. Shots are
# kept in <build>/screenshots/shop/.
#   tests/shop/shop_settings.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" shop 700
root=$(dirname "$(dirname "$(dirname "$(realpath "$0")")")")

xvfb_start 1200x2000 || die "no virtual X server"

W=540
H=960
is() { [ "$(keyed "$1" "$2")" = "$3" ]; }  # is LINE KEY VALUE: here of any line, not the table's
press_row() {  # press_row N: the N-th row of the open list (from 1)
  local p
  wait_for 10 bash -c "[ -n \"\$(awk '\$1 == \"control\" && \$2 ~ /Content\\/Row\$/' '$ui')\" ]" ||
    die "no rows"
  sleep 0.6
  p=$(awk -v k="$1" '$1 == "control" && $2 ~ /Content\/Row$/ && ++j == k { print $3, $4 }' "$ui")
  [ -n "$p" ] || die "no row $1"
  # shellcheck disable=SC2086
  tap_at $p
}
open_home() {  # open_home LANG ARGS...
  start_game --lang "$@"
  sleep 0.6
}
# mean SHOT CX CY W H: the mean colour (R G B, 0..255) of a canvas box centred on CX,CY
mean() {
  "$magick" "$out/$1.png" -crop "$(px "$4")x$(px "$5")+$(px $(($2 - $4 / 2)))+$(py $(($3 + $5 / 2)))" \
    +repage -resize 1x1\! -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr -d '#' |
    { read -r c; echo $((16#${c:0:2})) $((16#${c:2:2})) $((16#${c:4:2})); }
}
dominant() {  # dominant R G B CHANNEL: that channel exceeds both others by 20
  local r=$1 g=$2 b=$3
  case $4 in
    r) [ $((r - g)) -gt 20 ] && [ $((r - b)) -gt 20 ] ;;
    g) [ $((g - r)) -gt 20 ] && [ $((g - b)) -gt 20 ] ;;
    b) [ $((b - r)) -gt 20 ] && [ $((b - g)) -gt 20 ] ;;
  esac
}
xy() { awk -v p="$1" 'BEGIN { split(p, a, ","); printf "%d %d\n", a[1], a[2] }'; }  # "X,Y" -> "X Y"
C=HomeCanvas
S=TableCanvas/SettingsScreen/Box/Fill

# ---------------------------------------------------------------- earning and buying at home

open_home en
press $C/Daily/Offer/Collect
wait_for 5 is home coins 100 || die "the daily gift did not pay"
press $C/CardBacks
check "the card-back list opens with its six backs" wait_for 5 is shop rows 6
shot backs_list_en
press_row 2
check "a back priced at the whole balance is bought: the balance is 0" wait_for 5 is home coins 0
check "the bought back is selected" is shop selected 1
press $C/CardsDialog/Box/Fill/Close
sleep 0.8
for k in 1 2 3 4 5 6; do
  press $C/FreeCoins
  wait_for 5 is home coins $((20 * k)) || die "the home video did not pay"
done
press $C/Tables
check "the table list opens" wait_for 5 is shop list tables
press_row 2
check "the blue table is bought for 120" wait_for 5 is home coins 0
press_row 3
check "short of coins the toast says so" wait_for 3 toast_is "you have not enough coins!"
check "short of coins the free-coins box opens" wait_for 5 settled $C/FreeCoinDialog/Box/Fill/Close
sleep 0.4
shot shortage_en
check "a shortage takes nothing" is home coins 0
check "a shortage selects nothing" is shop selected 1
press $C/FreeCoinDialog/Box/Fill/Close
sleep 0.8
press $C/TablesDialog/Box/Fill/Close
sleep 0.8

# ---------------------------------------------------------------- at the table

press $C/Play
press $C/Setup/Box/Fill/Start
wait_for 10 in_scene Game || die "no table"
until_turn() {  # answers the trump panel until seat 0 may play
  local end=$((SECONDS + 60))
  until is table mayAct 1; do
    [ $SECONDS -ge $end ] && return 1
    if is table trumpPanel 1; then
      press TableCanvas/HokmPanel/Box/Fill/WithoutSaras/Choice0
      sleep 0.5
    fi
    sleep 0.1
  done
}
until_turn || die "seat 0 never came to play"
sleep 0.5
shot table_bought_en
back=$(keyed look back)
[ "$back" != "-" ] || die "no card of the partner to look at"
read -r bx by <<<"$(xy "$back")"
read -r r g b <<<"$(mean table_bought_en $((bx + 100)) "$by" 160 120)"
echo "partner's fan: mean $r $g $b"
check "the partner's cards show the red back bought" dominant "$r" "$g" "$b" r
read -r tx ty <<<"$(xy "$(keyed look table)")"
read -r r g b <<<"$(mean table_bought_en "$tx" "$ty" 60 60)"
echo "bare table: mean $r $g $b"
check "the table shows the blue background bought" dominant "$r" "$g" "$b" b

# collect_time: taps a legal card and times the collection of the trick it belongs to, from
# the first look at four cards on the table to the first look at none (a fixed wait follows
# every card, so only the collection shows the speed cleanly)
collect_time() {
  local p t4= t0 end=$((SECONDS + 30)) n
  until_turn || return 1
  sleep 0.3
  p=$(card_tap 1)
  [ -n "$p" ] || return 1
  # shellcheck disable=SC2046
  tap_at $(xy "$p")
  wait_for 10 is table mayAct 0 || return 1
  while [ $SECONDS -lt $end ]; do
    n=$(keyed table trick)
    if [ "$n" = 4 ] && [ -z "$t4" ]; then t4=$(date +%s.%N); fi
    if [ "$n" = 0 ] && [ -n "$t4" ]; then
      t0=$(date +%s.%N)
      awk -v a="$t4" -v b="$t0" 'BEGIN { printf "%.2f", b - a }'
      return 0
    fi
    sleep 0.02
  done
  return 1
}
normal=$(collect_time) || die "no trick collected at Normal speed"
echo "a trick collected at Normal: $normal s"

press TableCanvas/Header/Settings
check "the table's settings control opens the settings" wait_for 5 has_control $S/Close
sleep 0.8
shot settings_table_en
read -r sx sy <<<"$(xy "$(keyed settings sfxAt)")"
check "in English the sound switch stands right of its caption" [ "$sx" -gt 540 ]
read -r r g b <<<"$(mean settings_table_en "$sx" "$sy" 40 40)"
check "the switch is on, green, at the right" dominant "$r" "$g" "$b" g
press $S/Lang/Prev
check "the language arrow switches to Farsi" wait_for 3 is settings lang 0
sleep 0.5
shot settings_table_fa
read -r fx fy <<<"$(xy "$(keyed settings sfxAt)")"
check "in Farsi the switch stands at the other end" [ "$fx" -lt 540 ]
read -r r g b <<<"$(mean settings_table_fa "$fx" "$fy" 40 40)"
check "the switch is drawn at the left in Farsi" dominant "$r" "$g" "$b" g
read -r r g b <<<"$(mean settings_table_fa "$sx" "$sy" 40 40)"
check "where the switch stood in English no switch is drawn in Farsi" bash -c \
  "! [ \$(($g - $r)) -gt 20 -a \$(($g - $b)) -gt 20 ]"
press $S/Lang/Next
check "and back to English" wait_for 3 is settings lang 1
sleep 0.5
shot settings_table_en_again
read -r ex ey <<<"$(xy "$(keyed settings sfxAt)")"
check "back in English the switch is on the right again" [ "$ex" = "$sx" ]
press $S/Speed/Next
press $S/Speed/Next
check "two steps up is Very Fast" wait_for 3 is settings speed 3
check "at Very Fast the next arrow is off" is settings speednext 0
press $S/Close
sleep 1
fast=$(collect_time) || die "no trick collected at Very Fast"
echo "a trick collected at Very Fast: $fast s"
check "Very Fast collects a trick in less time ($fast s against $normal s)" \
  awk -v f="$fast" -v n="$normal" 'BEGIN { exit !(f < n * 0.6) }'

press TableCanvas/Header/Settings
wait_for 5 has_control $S/Close || die "settings did not open again"
sleep 0.8
# shellcheck disable=SC2046
tap_at $(xy "$(keyed settings clickAt)")
check "tap-to-play switched off" wait_for 3 is settings click 0
read -r dx dy <<<"$(xy "$(keyed settings dimAt)")"
check "the dimming switch stands in the sound switch's column" [ "$dx" = "$sx" ]
check "the dimming switch starts on" is settings dim 1
tap_at "$dx" "$dy"
check "the dimming switch turns dimming off" wait_for 3 is settings dim 0
sleep 0.3
tap_at "$dx" "$dy"
check "and on again" wait_for 3 is settings dim 1
press $S/Close
sleep 1
until_turn || die "seat 0 never came to play again"
sleep 0.3
cards_before=$(grep -c '^card ' "$ui")
p=$(card_tap 1)
# shellcheck disable=SC2046
tap_at $(xy "$p")
sleep 1.2
check "with tap-to-play off a tap plays nothing" [ "$(grep -c '^card ' "$ui")" = "$cards_before" ]
p=$(card_tap 1)
read -r cx cy <<<"$(xy "$p")"
drag "$cx" "$cy" 540 1000
check "a card dragged onto the table is played" \
  wait_for 5 bash -c "[ \$(grep -c '^card ' '$ui') -lt $cards_before ]"
stop_game

# ---------------------------------------------------------------- the screens, large and in Farsi

W=1080
H=1920
for lang in fa en; do
  open_home "$lang"
  shot "home_${lang}_1080"
  press $C/Settings
  wait_for 5 has_control $C/SettingsScreen/Box/Fill/Close || die "no settings at 1080x1920"
  sleep 0.8
  shot "settings_${lang}_1080"
  press $C/SettingsScreen/Box/Fill/Looks/Face
  wait_for 5 is shop list cards || die "no face list at 1080x1920"
  sleep 0.8
  shot "faces_${lang}_1080"
  press $C/CardsDialog/Box/Fill/Close
  sleep 0.8
  press $C/SettingsScreen/Box/Fill/Avatars
  wait_for 5 is shop list avatars || die "no avatar list at 1080x1920"
  sleep 0.8
  shot "avatars_${lang}_1080"
  check "1080x1920 $lang: the lists open from the settings" true
  stop_game
done
W=540
H=960
open_home fa
press $C/Tables
wait_for 5 is shop list tables
sleep 0.8
shot tables_fa
stop_game

summary
