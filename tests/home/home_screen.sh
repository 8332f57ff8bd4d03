#!/usr/bin/env bash
# The home screen through the real program under a virtual X server, used with the mouse as a
# person would: the daily gift is collected, the home video watched, the wheel spun, boosted and
# collected, each seen in the balance on screen; the colour under the wheel's pointer is the
# sector paid; Escape opens the exit dialog and never closes it, and its Exit button ends the
# program. Then the same screens in Farsi and at 1080x1920, and the wheel at 1280x800 and
# 1920x1080 under the banner. Every click lands where --ui-dump says the control is. Shots are
# kept in <build>/screenshots/home/.
#   tests/home/home_screen.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" home 600
root=$(dirname "$(dirname "$(dirname "$(realpath "$0")")")")

# Room for the 1080x1920 and 1920x1080 windows too.
xvfb_start 2000x2000 || die "no virtual X server"

# The wheel's sector colours and the prize labels, from the art generator and the configuration.
read -r -a outer_colours < <(grep '^OUTER_COLOURS' "$root/tools/art/wheel.py" |
  grep -o '#[0-9A-Fa-f]\{6\}' | tr -d '#' | tr '\n' ' ')
declare -A inner_colour
while read -r value colour; do inner_colour[$value]=$colour; done < <(grep '^INNER_COLOURS' \
  "$root/tools/art/wheel.py" | grep -o '"[0-9]*": "#[0-9A-Fa-f]\{6\}"' | tr -d '"#:')
mapfile -t labels < <(tr -d '\n' <"$root/assets/config/wheel.json" |
  grep -o '"rewards": *\[[^]]*\]' | grep -o '"[^"]*"' | sed 1d | tr -d '"')
# The second wheel's fixed values, by sector.
inner_values=(2 10 2 3 2 5 2 3)
inner_colours=()
for value in "${inner_values[@]}"; do inner_colours+=("${inner_colour[$value]:-}"); done
[ ${#outer_colours[@]} = 8 ] && [ ${#labels[@]} = 8 ] || die "cannot read the wheel's colours and labels"

# ---------------------------------------------------------------- reading the screen

W=540
H=960
home() { keyed home "$1"; }  # home NAME: a value of the home line
is() { [ "$(home "$1")" = "$2" ]; }  # here the home line, not the table's

# ---------------------------------------------------------------- acting on it

pixel_at() {  # pixel_at SHOT CANVAS-X,CANVAS-Y: the colour there as RRGGBB
  pixel "$1" "$(px "${2%,*}")" "$(py "${2#*,}")"
}
sector_of() {  # sector_of RRGGBB COLOURS...: the first sector of that colour, or nothing
  local c=$1 j=0 k
  shift
  for k in "$@"; do
    near "$c" "$k" 24 && { echo $j; return; }
    j=$((j + 1))
  done
}
open_home() {  # open_home LANG ARGS...
  start_game --lang "$@"
  sleep 0.6  # the fade-in
}
D=HomeCanvas/WheelDialog/Box/Fill

# ---------------------------------------------------------------- English, 540x960

open_home en
shot home_en
check "a first start offers the daily gift" is daily 1
check "a first start shows the starting balance" is coins 50
check "a first start offers no resume" bash -c "! grep -q 'control HomeCanvas/Resume ' '$ui'"

press HomeCanvas/Daily/Offer/Collect
check "the daily gift pays 50 coins, seen on screen" wait_for 5 is coins 100
check "the daily gift says so" wait_for 3 toast_is "you earn 50 coins!"
check "the daily gift goes once collected" is daily 0
shot daily_collected_en

press HomeCanvas/FreeCoins
check "the home video pays 20 coins, seen on screen" wait_for 5 is coins 120
check "the home video says so" wait_for 3 toast_is "you earn 20 coins!"

press HomeCanvas/Wheel
wait_for 5 is wheel 1 || die "the wheel control opened no wheel"
check "a wheel never spun is ready" wait_for 3 is ready 1
sleep 0.8
shot wheel_en
press $D/Swipe/Spin
check "the spin starts" wait_for 3 is spinning 1
sleep 1.8
shot wheel_spinning_en
wait_for 8 is spinning 0 || die "the spin did not end"
sleep 0.3
first=$(home prize)
shot wheel_prize_en
s=$(sector_of "$(pixel_at wheel_prize_en "$(home probe)")" "${outer_colours[@]}")
echo "first wheel: prize $first, sector under the pointer ${s:-none} (label ${labels[${s:-0}]})"
check "the sector under the pointer is the prize paid" [ -n "$s" ] && [ "${labels[$s]}" = "$first" ]

press $D/Reward/Boost
check "the boost arms the second wheel" wait_for 3 is ready 1
press $D/Swipe/Spin
check "the second wheel turns" wait_for 3 is spinning 1
wait_for 8 is spinning 0 || die "the second spin did not end"
sleep 0.3
second=$(home prize)
shot wheel_boosted_en
v=$(sector_of "$(pixel_at wheel_boosted_en "$(home probe2)")" "${inner_colours[@]}")
echo "second wheel: prize $second, multiplier sector ${v:-none}"
check "the multiplier under the pointer is the one applied" \
  [ -n "$v" ] && [ $((first * ${inner_values[${v:-0}]})) = "$second" ]

before=120
press $D/Reward/Collect
# The balance as shown: group separators every three digits.
expected=$(awk -v n=$((before + second)) 'BEGIN { s = sprintf("%d", n);
  while (match(s, /[0-9][0-9][0-9][0-9]/)) s = substr(s, 1, RSTART) "," substr(s, RSTART + 1);
  print s }')
check "collecting pays the prize, seen on screen ($expected)" wait_for 5 is coins "$expected"
check "after collecting the wheel counts down" wait_for 3 has_control $D/Waiting/Reset
sleep 1.2
shot wheel_countdown_en
press $D/Close
check "the close control closes the wheel" wait_for 3 is wheel 0

xdotool key --window "$win" Escape
check "Escape opens the exit dialog" wait_for 5 settled HomeCanvas/ExitDialog/Box/Fill/Buttons/Leave
sleep 0.6
shot exit_dialog_en
xdotool key --window "$win" Escape
sleep 0.8
check "Escape again leaves the exit dialog open" has_control HomeCanvas/ExitDialog/Box/Fill/Buttons/Stay
press HomeCanvas/ExitDialog/Box/Fill/Buttons/Stay
sleep 1
check "Stay closes the exit dialog" bash -c "! grep -q 'ExitDialog' '$ui'"
check "the program ends through the exit dialog" quit_game

# ---------------------------------------------------------------- Farsi, and the large window

open_home fa
check "the balance is kept" is coins "$expected"
check "the daily gift is not offered twice a day" is daily 0
wheel_x=$(control HomeCanvas/Wheel)
tables_x=$(control HomeCanvas/Tables)
check "rows read right to left in Farsi" \
  awk -v w="${wheel_x%% *}" -v t="${tables_x%% *}" 'BEGIN { exit !(w > t + 500) }'

shot home_fa
press HomeCanvas/Wheel
wait_for 5 is wheel 1 || die "the wheel did not open in Farsi"
sleep 1.2
shot wheel_countdown_fa
check "the wheel waits in a new run" is ready 0
xdotool key --window "$win" Escape
check "Escape closes the open wheel, not the program" wait_for 3 is wheel 0
check "the program ends through the exit dialog" quit_game

W=1080
H=1920
for lang in en fa; do
  rm -rf "$data"
  open_home "$lang"
  shot "home_${lang}_1080"
  press HomeCanvas/Wheel
  wait_for 5 is wheel 1 || die "the wheel did not open at 1080x1920"
  sleep 0.8
  press $D/Swipe/Spin
  wait_for 8 is spinning 1 && wait_for 8 is spinning 0 || die "no spin at 1080x1920"
  sleep 0.3
  shot "wheel_prize_${lang}_1080"
  s=$(sector_of "$(pixel_at "wheel_prize_${lang}_1080" "$(home probe)")" "${outer_colours[@]}")
  check "1080x1920 $lang: the sector under the pointer is the prize paid" \
    [ -n "$s" ] && [ "${labels[$s]}" = "$(home prize)" ]
  press $D/Close
  wait_for 3 is wheel 0
  xdotool key --window "$win" Escape
  wait_for 5 settled HomeCanvas/ExitDialog/Box/Fill/Buttons/Leave
  sleep 0.6
  shot "exit_dialog_${lang}_1080"
  check "1080x1920 $lang: the program ends through the exit dialog" quit_game
done

# The wheel on the wide canvas, with the banner over it: spun, collected and closed by its own
# controls, and the sector under the pointer the one paid.
for wide in "1280x800 fa" "1920x1080 en"; do
  read -r size lang <<<"$wide"
  W=${size%x*}
  H=${size#*x}
  rm -rf "$data"
  open_home "$lang"
  press HomeCanvas/Wheel
  wait_for 5 is wheel 1 || die "the wheel did not open at $size"
  check "$size $lang: the wheel is ready" wait_for 3 is ready 1
  sleep 0.8
  shot "wheel_${lang}_${size}"
  press $D/Swipe/Spin
  wait_for 8 is spinning 1 && wait_for 8 is spinning 0 || die "no spin at $size"
  sleep 0.3
  shot "wheel_prize_${lang}_${size}"
  s=$(sector_of "$(pixel_at "wheel_prize_${lang}_${size}" "$(home probe)")" "${outer_colours[@]}")
  check "$size $lang: the sector under the pointer is the prize paid" \
    [ -n "$s" ] && [ "${labels[$s]}" = "$(home prize)" ]
  prize=$(home prize)
  press $D/Reward/Collect
  check "$size $lang: collecting pays the prize" wait_for 5 is coins $((50 + prize))
  check "$size $lang: after collecting the wheel counts down" wait_for 3 has_control $D/Waiting/Reset
  press $D/Close
  check "$size $lang: the close control closes the wheel" wait_for 3 is wheel 0
  check "$size $lang: the program ends through the exit dialog" quit_game
done

summary
