#!/usr/bin/env bash
# Following the play through the real program under a virtual X server: a match is started and
# played by taps until a trick has been won; a tap on that team's won pile shows the last trick
# face up at the four seats' places (checked in the pixels there, and against the screen
# description), a second tap puts it away, the header's control shows it again and the next
# card laid puts it away; the trump countdown is let run once, and its toast names the suit. The
# match is left; after a restart in the other language "New match" asks first, Continue resumes
# it with drag-to-play, and the last trick is looked at again from the restored piles. Shots go to <build>/screenshots/follow/
# (FOLLOW_SIZE=WxH picks another window size, e.g. 1080x1920; FOLLOW_FIRST_LANG=fa starts in
# Farsi and resumes in English).
#   tests/table/follow_play.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb is not installed"
  exit 0
fi
magick=/usr/bin/convert  # ImageMagick's, not a stand-in of the same name
for tool in xdotool xwd "$magick"; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

size=${FOLLOW_SIZE:-540x960}
W=${size%x*}
H=${size#*x}
first=${FOLLOW_FIRST_LANG:-en}
second=fa
[ "$first" = fa ] && second=en
out=$(dirname "$hokm")/screenshots/follow/$size-$first
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
data=$work/data
ui=$work/ui.txt
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
deadline=$((SECONDS + 600))

passed=0
failed=0
check() {  # check NAME COMMAND...: records a result
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}
die() {
  echo "FAILED: $*"
  [ -f "$ui" ] && { echo "--- screen:"; cat "$ui"; }
  [ -f "$work/stderr.txt" ] && { echo "--- stderr of the game:"; cat "$work/stderr.txt"; }
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}

# The window shows the 1080x1920 design area scaled to W pixels across (9:16, no letterbox).
px() { awk -v v="$1" -v w="$W" 'BEGIN { printf "%d", v * w / 1080 }'; }
py() { awk -v v="$1" -v w="$W" 'BEGIN { printf "%d", (1920 - v) * w / 1080 }'; }

Xvfb -displayfd 3 -screen 0 $((W + 100))x$((H + 100))x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
export LSAN_OPTIONS="suppressions=$(dirname "$(dirname "$(realpath "$0")")")/screen/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# ---------------------------------------------------------------- reading the screen

scene() { awk '$1 == "scene" { print $2 }' "$ui" 2>/dev/null; }
keyed() {  # keyed LINE NAME: a value of the first line starting with LINE
  awk -v l="$1" -v k="$2" '$1 == l { for (i = 2; i <= NF; i++) { split($i, a, "=");
    if (a[1] == k) { print a[2]; exit } } }' "$ui" 2>/dev/null
}
field() { keyed table "$1"; }
follow() { keyed follow "$1"; }
control() { awk -v n="$1" '$1 == "control" && $2 == n { print $3, $4 }' "$ui" 2>/dev/null; }
has_control() { [ -n "$(control "$1")" ]; }
in_scene() { [ "$(scene)" = "$1" ]; }
is() { [ "$(field "$1")" = "$2" ]; }
follows() { [ "$(follow "$1")" = "$2" ]; }
hand_size() { grep -c '^card ' "$ui" 2>/dev/null; }
card_tap() {  # card_tap LEGAL: the tap point of the first card that is (1) or is not (0) legal
  awk -v want="$1" '$1 == "card" { legal = ""; tap = "";
    for (i = 5; i <= NF; i++) { split($i, a, "="); if (a[1] == "legal") legal = a[2];
      if (a[1] == "tap") tap = a[2] }
    if (legal == want && tap != "-" && tap != "") { print tap; exit } }' "$ui" 2>/dev/null
}
wait_for() {  # wait_for SECONDS COMMAND...: until the command holds
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $end ] || [ $SECONDS -ge $deadline ] && return 1
    sleep 0.05
  done
}

# ---------------------------------------------------------------- acting on it

win=
shot() { xwd -id "$win" -silent | "$magick" xwd:- -crop ${W}x${H}+0+0 +repage "$out/$1.png"; }
tap_at() { xdotool mousemove --window "$win" "$(px "$1")" "$(py "$2")" click 1; }
settled() {
  local a b
  a=$(control "$1")
  [ -n "$a" ] || return 1
  sleep 0.25
  b=$(control "$1")
  [ "$a" = "$b" ]
}
press() {
  wait_for 20 settled "$1" || die "no control $1"
  # shellcheck disable=SC2046
  tap_at $(control "$1")
}
drag() {  # drag X Y TX TY: press, move in steps, release
  local x y tx ty k
  x=$(px "$1") y=$(py "$2") tx=$(px "$3") ty=$(py "$4")
  xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  for k in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$win" $((x + (tx - x) * k / 10)) $((y + (ty - y) * k / 10))
    sleep 0.02
  done
  xdotool mouseup 1
}
start_game() {
  rm -f "$ui"
  "$hokm" --data-dir "$data" --size "$size" --ui-dump "$ui" "$@" \
    >"$work/stdout.txt" 2>>"$work/stderr.txt" &
  game_pid=$!
  win=$(timeout 10 xdotool search --sync --pid "$game_pid" --name '^Hokm$' | head -1)
  [ -n "$win" ] || die "no game window appeared"
  wait_for 10 in_scene Home || die "the program did not open on the home screen"
}
quit_game() {
  xdotool key --window "$win" Escape
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$game_pid"
  local code=$?
  game_pid=
  return $code
}

# The mean brightness (0..1) of the pixels of a look-back card (100 x 150 canvas units, inside
# its 127 x 178) centred on a canvas point: a card face is mostly white, the shaded table dark.
brightness() {  # brightness SHOT X Y
  local x y w h
  x=$(px "$2") y=$(py "$3") w=$(px 100) h=$(px 150)
  "$magick" "$out/$1.png" -crop ${w}x${h}+$((x - w / 2))+$((y - h / 2)) +repage \
    -colorspace Gray -format '%[fx:mean]' info:
}
bright() { awk -v b="$(brightness "$@")" 'BEGIN { exit !(b > 0.6) }'; }
# The gold edge beside the winner's look-back card: a pixel just outside its left edge, at the
# card's height.
gold_at() {  # gold_at SHOT X Y
  local c
  c=$("$magick" "$out/$1.png" -format "%[pixel:p{$(px "$2"),$(py "$3")}]" info:)
  echo "$c" | awk -F'[(),]' '{ r = $2; g = $3; b = $4;
    if (index($0, "%")) { r *= 2.55; g *= 2.55; b *= 2.55 }
    exit !(r > 180 && g > 130 && b < 120) }'
}

# One step of the human's part: the trump panel, then a legal card by the given means.
MODE=tap
let_timer=1
step() {
  acted=
  if is trumpPanel 1 && [ $let_timer = 1 ]; then
    # Once, the trump countdown chooses: a toast names the suit.
    let_timer=0
    check "the trump countdown chooses a suit" wait_for 9 is trumpPanel 0
    check "a toast names the suit the countdown chose" wait_for 2 bash -c \
      "grep -q '^toast .*[♥♠♦♣]' '$ui'"
    shot timer_trump
    acted=trump
    return
  fi
  if is trumpPanel 1; then
    local c
    for c in 0 1 2 3; do
      if has_control "TableCanvas/HokmPanel/Box/Fill/WithoutSaras/Choice$c"; then
        press "TableCanvas/HokmPanel/Box/Fill/WithoutSaras/Choice$c"
        wait_for 5 is trumpPanel 0
        acted=trump
        return
      fi
    done
  fi
  if is mayAct 1; then
    local tap before
    tap=$(card_tap 1)
    [ -n "$tap" ] || return
    before=$(hand_size)
    if [ $MODE = tap ]; then
      tap_at "${tap%,*}" "${tap#*,}"
    else
      drag "${tap%,*}" "${tap#*,}" 540 1050
    fi
    wait_for 5 bash -c "[ \$(grep -c '^card ' '$ui') -lt $before ]" && acted=card
  fi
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

start_game --play-by tap --lang "$first" --seed 7 --speed 1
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
    step
    check "the next card laid puts the last trick away" wait_for 3 follows shown 0
    looked=1
    continue
  fi
  step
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
  step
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
    step
    check "a dragged card puts the last trick away" wait_for 3 follows shown 0
    looked=1
    continue
  fi
  step
  [ -n "$acted" ] || sleep 0.05
done
until is result 1 || is gameOver 1; do
  [ $SECONDS -lt $deadline ] || die "the resumed hand did not end in time"
  step
  [ -n "$acted" ] || sleep 0.05
done
sleep 1.2
shot "result_$second"

if [ -s "$work/stderr.txt" ]; then
  echo "stderr of the game:"
  cat "$work/stderr.txt"
fi
echo "screenshots in $out"
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
