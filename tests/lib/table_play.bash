# Shared by the scripts that use the real program through its window (after xvfb.bash): what
# the program says is on the screen (its --ui-dump file, $ui), and a person's hand on the mouse.
# The caller sets hokm, data, ui, W, H and deadline (the end of the whole run, in $SECONDS).

# die MESSAGE: fails the run with what the screen and the game said.
die() {
  echo "FAILED: $*"
  [ -f "$ui" ] && { echo "--- screen:"; cat "$ui"; }
  [ -f "$work/stderr.txt" ] && { echo "--- stderr of the game:"; cat "$work/stderr.txt"; }
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}

# ---------------------------------------------------------------- reading the screen

scene() { awk '$1 == "scene" { print $2 }' "$ui" 2>/dev/null; }
keyed() {  # keyed LINE NAME: a value of the first line that starts with LINE
  awk -v l="$1" -v k="$2" '$1 == l { for (i = 2; i <= NF; i++) { split($i, a, "=");
    if (a[1] == k) { print a[2]; exit } } }' "$ui" 2>/dev/null
}
field() { keyed table "$1"; }  # field NAME: a value of the table line
control() { awk -v n="$1" '$1 == "control" && $2 == n { print $3, $4; exit }' "$ui" 2>/dev/null; }
has_control() { [ -n "$(control "$1")" ]; }
in_scene() { [ "$(scene)" = "$1" ]; }
is() { [ "$(field "$1")" = "$2" ]; }
hand_size() { grep -c '^card ' "$ui" 2>/dev/null; }
toast_is() { grep -qx "toast $1" "$ui" 2>/dev/null; }
# card_tap LEGAL: the tap point (x,y) of the first card that is (1) or is not (0) legal
card_tap() {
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
settled() {  # settled CONTROL: it can be pressed and stands still (a dialog may slide in)
  local a b
  a=$(control "$1")
  [ -n "$a" ] || return 1
  sleep 0.25
  b=$(control "$1")
  [ "$a" = "$b" ]
}
press() {  # press CONTROL: taps a control once it can be pressed where it stands
  wait_for 20 settled "$1" || die "no control $1"
  # shellcheck disable=SC2046
  tap_at $(control "$1")
}
drag() {  # drag X Y TX TY: press, move in steps, release
  local x y tx ty k
  canvas_shape
  x=$(px "$1") y=$(py "$2") tx=$(px "$3") ty=$(py "$4")
  xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  for k in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$win" $((x + (tx - x) * k / 10)) $((y + (ty - y) * k / 10))
    sleep 0.02
  done
  xdotool mouseup 1
}
start_game() {  # start_game ARGS...: the program on a fresh screen file, at the home screen
  rm -f "$ui"
  "$hokm" --data-dir "$data" --size "${W}x${H}" --ui-dump "$ui" "$@" \
    >"$work/stdout.txt" 2>>"$work/stderr.txt" &
  game_pid=$!
  win=$(timeout 10 xdotool search --sync --pid "$game_pid" --name '^Hokm$' | head -1)
  [ -n "$win" ] || die "no game window appeared"
  wait_for 10 in_scene Home || die "the program did not open on the home screen"
}
three_points() {  # on the pre-game panel: a match of three points, two steps back from seven
  press HomeCanvas/Setup/Box/Fill/Dast/Prev
  sleep 0.3
  press HomeCanvas/Setup/Box/Fill/Dast/Prev
  sleep 0.3
}
stop_game() {  # ends the program without asking it
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
  game_pid=
}
quit_game() {  # Escape on the home screen opens the exit dialog, whose Exit leaves the program
  xdotool key --window "$win" Escape
  press HomeCanvas/ExitDialog/Box/Fill/Buttons/Leave
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  wait "$game_pid"
  local code=$?
  game_pid=
  return $code
}

# One step of the human's part: answers the trump panel, or lays a legal card by MODE (tap or
# drag); returns once something was done or nothing is to do. Sets `acted` to what it did.
MODE=tap
# With interstitials on (close=user), one that covers the table is closed by its own control once
# its countdown allows; `interstitials` counts them.
interstitials=0
step() {
  acted=
  if has_control HouseAdverts/Interstitial/Close; then
    press HouseAdverts/Interstitial/Close
    wait_for 5 bash -c "! grep -q '^control HouseAdverts/Interstitial/Close ' '$ui'"
    interstitials=$((interstitials + 1))
    acted=advert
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
    if [ "$MODE" = tap ]; then
      tap_at "${tap%,*}" "${tap#*,}"
    else
      # shellcheck disable=SC2046
      drag "${tap%,*}" "${tap#*,}" $(awk '$1 == "drop" { print $2, $3; exit }' "$ui")
    fi
    # The card is taken: the human may not act again until the next turn.
    wait_for 5 bash -c "[ \$(grep -c '^card ' '$ui') -lt $before ]" && acted=card
  fi
}
