#!/usr/bin/env bash
# The Expert difficulty and the hint under a virtual X server: the pre-game panel's fourth
# difficulty starts a match, and on the human's turn the hint lifts a legal card of the hand
# without playing it, in English at 540x960 and in Farsi at 1080x1920. Shots are kept in
# <build>/screenshots/hint/.
#   tests/table/hint.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
if ! command -v Xvfb >/dev/null; then
  echo "skipped: Xvfb is not installed"
  exit 0
fi
magick=/usr/bin/convert
for tool in xdotool xwd "$magick"; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
done

out=$(dirname "$hokm")/screenshots/hint
mkdir -p "$out"
rm -f "$out"/*.png
work=$(mktemp -d)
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
check() {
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

Xvfb -displayfd 3 -screen 0 1280x2000x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
# Adverts out of the way, as tests/lib/xvfb.bash sets them.
export HOKM_ADS=${HOKM_ADS-consent=granted,banner=fail,interstitial=fail,rewarded=delay:0.1,video=0.3,close=auto}
export HOKM_CONFIG_URL=${HOKM_CONFIG_URL-https://127.0.0.1:9/config.json}
export LSAN_OPTIONS="suppressions=$(dirname "$(dirname "$(realpath "$0")")")/screen/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

scene() { awk '$1 == "scene" { print $2 }' "$ui" 2>/dev/null; }
field() {
  awk -v k="$1" '$1 == "table" { for (i = 2; i <= NF; i++) { split($i, a, "=");
    if (a[1] == k) print a[2] } }' "$ui" 2>/dev/null
}
control() { awk -v n="$1" '$1 == "control" && $2 == n { print $3, $4 }' "$ui" 2>/dev/null; }
has_control() { [ -n "$(control "$1")" ]; }
in_scene() { [ "$(scene)" = "$1" ]; }
is() { [ "$(field "$1")" = "$2" ]; }
hand_size() { grep -c '^card ' "$ui" 2>/dev/null; }
hinted() { awk '$1 == "card" && / hinted=1 / { print $2, $3, $4 }' "$ui" 2>/dev/null; }
hinted_legal() { grep -q '^card .* legal=1 .* hinted=1 ' "$ui"; }
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -ge $end ] || [ $SECONDS -ge $deadline ] && return 1
    sleep 0.1
  done
}

W=
H=
win=
px() { awk -v v="$1" -v w="$W" 'BEGIN { printf "%d", v * w / 1080 }'; }
py() { awk -v v="$1" -v h="$H" 'BEGIN { printf "%d", (1920 - v) * h / 1920 }'; }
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
start_game() {  # start_game WIDTH HEIGHT ARGS...
  W=$1 H=$2
  shift 2
  rm -f "$ui"
  "$hokm" --data-dir "$work/data-$W" --size ${W}x${H} --speed 3 --ui-dump "$ui" "$@" \
    >"$work/stdout.txt" 2>>"$work/stderr.txt" &
  game_pid=$!
  win=$(timeout 10 xdotool search --sync --pid "$game_pid" --name '^Hokm$' | head -1)
  [ -n "$win" ] || die "no game window appeared"
  wait_for 10 in_scene Home || die "the program did not open on the home screen"
}
stop_game() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=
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
  start_game "$1" "$2" --play-by tap --lang "$3" --seed 5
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
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
