#!/usr/bin/env bash
# Generates the game's sound effects into assets/sounds/ with sox: short mono OGG clips, all
# synthesised here (no recordings). Repeatable: the same sox gives the same files.
#   tools/make_sounds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=assets/sounds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rate=22050
# make NAME sox-arguments...: one clip from the null input.
make() {
  local name=$1
  shift
  sox -R -n -r $rate -c 1 "$tmp/$name.wav" "$@"
}
# to_ogg NAME: normalise to -3 dB and encode.
to_ogg() {
  sox -R "$tmp/$1.wav" -C 3 "$out/$1.ogg" norm -3
}

# The click of every control: a short bright tick.
make click synth 0.035 sine 2200 fade q 0.002 0.035 0.03
to_ogg click

# A card sliding on cloth: filtered noise, three pitches.
for i in 1 2 3; do
  centre=$((1400 + i * 450))
  make "shove$i" synth 0.2 pinknoise band $centre 1200 fade q 0.02 0.2 0.16
  to_ogg "shove$i"
done

# A card put down: a short dry tap with a soft body.
for i in 1 2 3; do
  make "tap$i" synth 0.07 whitenoise lowpass $((2200 + i * 500)) fade q 0.001 0.07 0.065
  make "body$i" synth 0.07 sine $((140 + i * 25)) fade q 0.001 0.07 0.06
  sox -R -m "$tmp/tap$i.wav" "$tmp/body$i.wav" "$tmp/place$i.wav"
  to_ogg "place$i"
done

# The deck riffled: noise chopped by a fast tremolo, falling away.
make shuffle synth 0.9 pinknoise band 2600 1800 tremolo 22 95 fade q 0.01 0.9 0.4
to_ogg shuffle

# A trump landing: a low falling thump.
make boom synth 0.4 sine 90:38 fade q 0.002 0.4 0.34
make crack synth 0.08 brownnoise lowpass 900 fade q 0.001 0.08 0.07
sox -R -m "$tmp/boom.wav" "$tmp/crack.wav" "$tmp/impact.wav"
to_ogg impact

# Trump chosen: a bright major chord.
sox -R -n -r $rate -c 3 "$tmp/hokm3.wav" synth 0.7 pluck 523.25 pluck 659.25 pluck 783.99 \
  fade q 0.005 0.7 0.4
sox -R "$tmp/hokm3.wav" "$tmp/hokm.wav" remix -
to_ogg hokm

# Coins spent: two quick high bells.
make ding1 synth 0.09 sine 1318.5 fade q 0.002 0.09 0.05
make ding2 synth 0.3 sine 1760 fade q 0.002 0.3 0.25
sox -R "$tmp/ding1.wav" "$tmp/ding2.wav" "$tmp/purchase.wav"
to_ogg purchase

# A small crowd: wide noise with a slow, uneven swell.
make cheers synth 1.6 pinknoise band 1800 2600 tremolo 7 60 tremolo 2.3 40 fade q 0.15 1.6 0.6
to_ogg cheers

# Match won: a rising arpeggio.
notes=""
for f in 523.25 659.25 783.99 1046.5; do
  make "w$f" synth 0.16 pluck $f fade q 0.002 0.16 0.05
  notes="$notes $tmp/w$f.wav"
done
make wtail synth 0.5 pluck 1046.5 fade q 0.002 0.5 0.45
# shellcheck disable=SC2086
sox -R $notes "$tmp/wtail.wav" "$tmp/win.wav"
to_ogg win

# Match lost: a slow falling line.
notes=""
for f in 392 329.63 261.63; do
  make "l$f" synth 0.25 sine $f fade q 0.01 0.25 0.08
  notes="$notes $tmp/l$f.wav"
done
make ltail synth 0.6 sine 196 fade q 0.01 0.6 0.5
# shellcheck disable=SC2086
sox -R $notes "$tmp/ltail.wav" "$tmp/loss.wav"
to_ogg loss

# The fortune wheel: clicks that slow down.
make tick synth 0.012 square 3000 fade q 0 0.012 0.01
ticks=""
gap=0.04
for i in $(seq 1 14); do
  make "gap$i" trim 0 "$gap"
  ticks="$ticks $tmp/tick.wav $tmp/gap$i.wav"
  gap=$(awk -v g="$gap" 'BEGIN { printf "%.3f", g * 1.18 }')
done
# shellcheck disable=SC2086
sox -R $ticks "$tmp/wheel.wav"
to_ogg wheel

# A toast appearing: a soft two-note pop.
make pop1 synth 0.06 sine 880 fade q 0.003 0.06 0.03
make pop2 synth 0.12 sine 1320 fade q 0.003 0.12 0.1
sox -R "$tmp/pop1.wav" "$tmp/pop2.wav" "$tmp/toast.wav"
to_ogg toast

# The end of the camera shake: a short whoosh settling.
make camera synth 0.45 pinknoise band 700 500 fade q 0.05 0.45 0.35
to_ogg camera

ls -l "$out"
