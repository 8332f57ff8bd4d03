#!/usr/bin/env bash
# The adverts through the real program under a virtual X server, against a configuration
# endpoint of the test's own (tests/services/config_server.py over HTTPS, with a certificate
# authority made for the run): the update prompt opens from the document, the banner strip
# loads, a rewarded video watched to its end pays 20 coins and one closed early pays nothing,
# the exit dialog grows to 717 with the native advert, the consent dialog is asked, and a forced
# update has no cancel control. English and Farsi at 540x960 and 1080x1920. Shots are
# kept in <build>/screenshots/adverts/.
#   tests/services/adverts_screen.sh path/to/hokm
set -uo pipefail
source "$(dirname "$(realpath "$0")")/../lib/window_test.bash" "$1" adverts 600
root=$(dirname "$(dirname "$(dirname "$(realpath "$0")")")")

server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; xvfb_cleanup' EXIT

xvfb_start 1200x2000 || die "no virtual X server"

# ---------------------------------------------------------------- the endpoint

bash "$root/tests/services/make_test_ca.bash" "$work" || die "cannot make the test certificates"
python3 "$root/tests/services/config_server.py" "$work/server.pem" "$work/server.key" \
  >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  sleep 0.05
done
port=$(head -1 "$work/port")
[ -n "$port" ] || die "the configuration server did not start: $(cat "$work/server.log")"
export HOKM_CONFIG_CA=$work/ca.pem

# ---------------------------------------------------------------- reading the screen

ad() { [ "$(keyed adverts "$1")" = "$2" ]; }
coins() { keyed home coins; }
open_home() {  # open_home LANG SIZE PAGE ADS
  W=${2%x*}
  H=${2#*x}
  HOKM_CONFIG_URL="https://127.0.0.1:$port/$3" start_game --lang "$1" --ads "$4"
  sleep 0.6
}
U=HomeCanvas/UpdateDialog/Box/Fill

# ---------------------------------------------------------------- English, 540x960

data=$work/data_en
open_home en 540x960 good "consent=granted,interstitial=fail,video=2,native=delay:0.5"
check "the update prompt opens from the document" wait_for 20 ad update 1
check "its cancel control shows when the update is not forced" ad updateCancel 1
sleep 0.8
shot update_prompt_en
press $U/Cancel
check "the banner strip loads" wait_for 10 ad strip 1
sleep 0.8
shot banner_en
start=$(coins)

press HomeCanvas/FreeCoins
check "a rewarded video opens with its countdown" wait_for 10 ad video 1
sleep 0.3
shot rewarded_en
check "nothing is paid while it counts down" [ "$(coins)" = "$start" ]
check "watched to the end, it pays 20 coins" wait_for 10 bash -c \
  "grep -q '^home coins=$((start + 20)) ' '$ui'"
check "the end says so" ad earned 1
shot rewarded_done_en
press HouseAdverts/Rewarded/Close
check "the video closes" wait_for 5 ad video 0

press HomeCanvas/FreeCoins
wait_for 10 ad video 1 || die "the second video did not open"
press HouseAdverts/Rewarded/Close
check "a video closed early closes" wait_for 5 ad video 0
sleep 3
check "and pays nothing" [ "$(coins)" = "$((start + 20))" ]

xdotool key --window "$win" Escape
check "the exit dialog grows to 717 with the native advert" wait_for 10 ad exit 717
check "the native advert is shown in it" ad exitAdvert 1
sleep 0.8
shot exit_native_en
stop_game

# ---------------------------------------------------------------- Farsi, 1080x1920: consent asked

data=$work/data_fa
open_home fa 1080x1920 good "consent=ask,interstitial=fail,video=2,native=delay:0.5"
check "the consent dialog is asked" wait_for 10 ad consent 1
check "nothing is fetched before the answer" ad update 0
sleep 0.5
shot consent_fa
press HouseAdverts/Consent/Box/Fill/Allow
check "after consent the update prompt opens" wait_for 20 ad update 1
sleep 0.8
shot update_prompt_fa
press $U/Cancel
wait_for 10 ad strip 1 || die "no banner in Farsi"
press HomeCanvas/FreeCoins
wait_for 10 ad video 1 || die "no video in Farsi"
sleep 0.3
shot rewarded_fa
wait_for 10 ad earned 1 || die "the Farsi video did not end"
shot rewarded_done_fa
press HouseAdverts/Rewarded/Close
wait_for 5 ad video 0
xdotool key --window "$win" Escape
check "the Farsi exit dialog grows to 717" wait_for 10 ad exit 717
sleep 0.8
shot exit_native_fa
stop_game
open_home en 1080x1920 good "consent=ask,interstitial=fail,native=delay:0.5"
check "the consent answer is remembered" wait_for 20 ad update 1
check "and the dialog not asked again" ad consent 0
sleep 0.8
shot update_prompt_en_large
press $U/Cancel
xdotool key --window "$win" Escape
check "the exit dialog grows to 717 at 1080x1920 too" wait_for 10 ad exit 717
sleep 0.8
shot exit_native_en_large
stop_game

# ---------------------------------------------------------------- a forced update, 540x960

data=$work/data_forced
open_home fa 540x960 forced "consent=granted,interstitial=fail"
check "a forced update opens the prompt" wait_for 20 ad update 1
check "without its cancel control" ad updateCancel 0
sleep 0.8
shot update_forced_fa
stop_game

summary
