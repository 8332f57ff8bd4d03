#!/usr/bin/env bash
# Long play in the real window under a virtual X server, as a player plays: match after match
# of three hands with the mouse (adverts on: banner, interstitial, rewarded and native ads loading), the home
# video and the wheel between matches. Samples the program's memory and processor time every
# SAMPLE seconds into OUT (seconds, RSS KiB, peak RSS KiB, CPU seconds, matches done) and prints
# the figures at the end, with the window's own frame statistics (--stats).
#   bench/long_play.sh path/to/hokm WxH SECONDS OUT [SAMPLE]
# Not a test: no pass or fail. The software renderer draws, as on a machine without a GPU.
set -uo pipefail
hokm=$(realpath "$1")
W=${2%x*}
H=${2#*x}
run_seconds=$3
rss_out=$4
sample=${5:-10}
root=$(dirname "$(dirname "$(realpath "$0")")")
source "$root/tests/lib/xvfb.bash"
source "$root/tests/lib/table_play.bash"
xvfb_require xdotool

data=$work/data
ui=$work/ui.txt
out=$work
passed=0
failed=0
deadline=$((SECONDS + run_seconds + 60))

export HOKM_ADS=${HOKM_ADS-consent=granted,banner=ok,interstitial=ok,rewarded=ok,native=ok,video=1,interstitial-wait=1,close=auto}
xvfb_start "$((W > 1200 ? W + 40 : 1240))x$((H > 1200 ? H + 40 : 1240))" || die "no virtual X server"

start_game --speed 3 --play-by tap --lang en --seed 5 --stats --seconds "$run_seconds"
started=$SECONDS
matches=0
sampler() {
  local t0 now
  t0=$(date +%s.%N)
  while kill -0 "$game_pid" 2>/dev/null; do
    now=$(date +%s.%N)
    awk -v t="$now" -v t0="$t0" -v m="$(cat "$work/matches" 2>/dev/null || echo 0)" \
      -v tick="$(getconf CLK_TCK)" '
      FILENAME ~ /status$/ && $1 == "VmRSS:" { rss = $2 }
      FILENAME ~ /status$/ && $1 == "VmHWM:" { hwm = $2 }
      FILENAME ~ /stat$/ { cpu = ($14 + $15) / tick }
      END { if (rss) printf "%.1f %d %d %.2f %d\n", t - t0, rss, hwm, cpu, m }' \
      "/proc/$game_pid/status" "/proc/$game_pid/stat" 2>/dev/null >>"$rss_out"
    sleep "$sample"
  done
}
: >"$rss_out"
echo 0 >"$work/matches"
sampler &
sampler_pid=$!

running() { kill -0 "$game_pid" 2>/dev/null && [ $((SECONDS - started)) -lt "$run_seconds" ]; }
between_matches() {  # the home video, and the wheel when it is due
  press HomeCanvas/FreeCoins
  sleep 1.5
  if [ $((matches % 2)) = 0 ]; then
    press HomeCanvas/Wheel
    wait_for 5 is_home wheel 1 || return
    if wait_for 2 is_home ready 1; then
      press HomeCanvas/WheelDialog/Box/Fill/Swipe/Spin
      wait_for 12 is_home spinning 0
      sleep 0.5
      has_control HomeCanvas/WheelDialog/Box/Fill/Reward/Collect &&
        press HomeCanvas/WheelDialog/Box/Fill/Reward/Collect
    fi
    sleep 0.5
    press HomeCanvas/WheelDialog/Box/Fill/Close
    wait_for 3 is_home wheel 0
  fi
}
is_home() { [ "$(keyed home "$1")" = "$2" ]; }

while running; do
  if in_scene Home; then
    between_matches
    running || break
    press HomeCanvas/Play
    Q=HomeCanvas/NewMatchQuestion/Box/Fill/First
    wait_for 10 bash -c "grep -q 'control $Q \|control HomeCanvas/Setup/Box/Fill/Start ' '$ui'"
    # A match left unfinished is asked about first.
    has_control $Q && press $Q
    # The run's time may end while waiting: that is no failure.
    wait_for 10 has_control HomeCanvas/Setup/Box/Fill/Start || in_scene Game || ! running ||
      die "the pre-game panel did not open"
    in_scene Game && continue
    sleep 0.8
    # Matches of three hands, for more of everything around them in an hour.
    press HomeCanvas/Setup/Box/Fill/Dast/Prev
    sleep 0.2
    press HomeCanvas/Setup/Box/Fill/Dast/Prev
    sleep 0.2
    press HomeCanvas/Setup/Box/Fill/Start
    wait_for 15 in_scene Game || ! running || die "the table did not open"
    continue
  fi
  if is gameOver 1; then
    matches=$((matches + 1))
    echo $matches >"$work/matches"
    sleep 1
    press TableCanvas/GameOverPanel/Box/Fill/Home
    wait_for 15 in_scene Home
    continue
  fi
  if is result 1; then
    sleep 0.5
    has_control TableCanvas/ResultPanel/Box/Fill/Next && press TableCanvas/ResultPanel/Box/Fill/Next
    wait_for 5 is result 0
    continue
  fi
  step
  if [ -z "$acted" ] && is mayAct 1 && [ -z "$(card_tap 1)" ]; then
    # A hand laid out where no card can be tapped clear of the others: by the keyboard, once a
    # card has the focus.
    xdotool key --window "$win" Right
    if wait_for 1 grep -q '^focus card' "$ui"; then
      xdotool key --window "$win" Return
      sleep 0.3
      acted=key
    fi
  fi
  [ -n "$acted" ] || sleep 0.1
done
wait "$game_pid"
game_pid=
kill "$sampler_pid" 2>/dev/null
wait "$sampler_pid" 2>/dev/null
echo "matches: $matches"
cat "$work/stdout.txt"
# Flatness after the first match: the samples since it ended, in quarters; the largest and the
# median RSS of the last quarter against those of the first. Scenes let their pictures go as
# they change, so single samples rise and fall with the screen shown; the quarters do not.
awk '{ if ($3 > peak) peak = $3 } $5 >= 1 { rss[++n] = $2 }
  function stat(from, to, what,   i, k, v, t) {
    k = 0
    for (i = from; i <= to; ++i) v[++k] = rss[i]
    for (i = 2; i <= k; ++i) { t = v[i]; j = i - 1; while (j > 0 && v[j] > t) { v[j + 1] = v[j]; --j } v[j + 1] = t }
    return what == "max" ? v[k] : v[int((k + 1) / 2)]
  }
  END {
    printf "peak RSS MiB: %.1f\n", peak / 1024
    if (n < 8) exit
    q = int(n / 4)
    f1 = stat(1, q, "max"); l1 = stat(n - q + 1, n, "max")
    f2 = stat(1, q, "med"); l2 = stat(n - q + 1, n, "med")
    printf "after the first match, first and last quarter MiB: largest %.1f, %.1f (growth %.1f); median %.1f, %.1f (growth %.1f)\n",
      f1 / 1024, l1 / 1024, (l1 - f1) / 1024, f2 / 1024, l2 / 1024, (l2 - f2) / 1024
  }' "$rss_out"
