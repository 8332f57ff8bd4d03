#!/usr/bin/env bash
# The real program on the demo scene under a virtual X server: screenshots checked by pixel
# probes (no golden images). Shots are kept in <build>/screenshots/ for a look.
#   tests/screen/demo_screenshots.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
source "$(dirname "$(realpath "$0")")/../lib/xvfb.bash"
xvfb_require xdotool xwd compare identify

out=$(dirname "$hokm")/screenshots
mkdir -p "$out"
rm -f "$out"/*.png

# The window: 450x800 pixels shows the 1080x1920 design area at 5/12 scale, no letterbox.
W=450
H=800

xvfb_start || exit 1

# Without a display the program says so in one line and exits 1.
DISPLAY=:9999 "$hokm" --scene Demo --frames 1 --data-dir "$work/nodisplay" >"$work/nodisplay.out" 2>&1
code=$?
check "no display: exit code 1" [ $code -eq 1 ]
check "no display: one clear line" \
  bash -c "[ \$(wc -l <'$work/nodisplay.out') -eq 1 ] && grep -q 'cannot open a window' '$work/nodisplay.out'"

"$hokm" --scene Demo --size ${W}x${H} --seconds 60 --stats --data-dir "$work/data" \
  >"$work/stats.txt" 2>"$work/stderr.txt" &
game_pid=$!
win=$(timeout 10 xdotool search --sync --name '^Hokm$' | head -1)
if [ -z "$win" ]; then
  echo "no game window appeared"
  cat "$work/stderr.txt"
  exit 1
fi

background=1E5A3C
bg_x=$(px 48)
bg_y=$(py 200)
sleep 1.5
shot start
check "the fade-in ends fully transparent" near "$(pixel start "$bg_x" "$bg_y")" $background 0

# The Farsi line of the right-to-left widget: box x 40..1040, y 1500..1620, aligned right.
fx=$(px 40)
fy=$(py 1620)
fw=$(($(px 1040) - fx))
fh=$(($(py 1500) - fy))
"$magick" "$out/start.png" -crop "${fw}x${fh}+${fx}+${fy}" +repage -channel G -separate \
  -threshold 67% -trim info:- >"$work/farsi.info"
read -r _ _ fgeom fpage _ <"$work/farsi.info"
ink_w=${fgeom%x*}
ink_left=$(echo "$fpage" | cut -d+ -f2)
check "Farsi text is drawn" [ "$ink_w" -gt 60 ]
check "Farsi text stands at the right of its box" [ $((ink_left + ink_w)) -gt $((fw - 12)) ]

# The toast: the same words stored already shaped in visual order, drawn as they are.
tap_at 210 560
sleep 0.6
shot toast
toast_bg=F5F2E8
check "the toast box is shown" near "$(pixel toast "$(px 120)" "$(py 330)")" $toast_bg 2
tx=$(px 100)
ty=$(py 360)
mask toast "$tx" "$ty" $(($(px 980) - tx)) $(($(py 240) - ty)) G no toastmask
mask start "$fx" "$fy" "$fw" "$fh" G yes farsimask
tsize=$(identify -format '%wx%h' "$work/toastmask.png")
fsize=$(identify -format '%wx%h' "$work/farsimask.png")
echo "ink: right-to-left widget $fsize, stored toast $tsize"
similar_size() {  # the same extent within 4% across and 3 pixels down
  local a=$1 b=$2
  local dw=$((${a%x*} - ${b%x*})) dh=$((${a#*x} - ${b#*x}))
  [ $((${dw#-} * 25)) -le "${b%x*}" ] && [ ${dh#-} -le 3 ]
}
check "the shaped widget and the stored toast have the same extent" similar_size "$fsize" "$tsize"
# Shapes compared softly (HarfBuzz spaces the glyphs a pixel differently from the stored forms):
# the right shapes in the right order match closely; the same glyphs mirrored do not.
rmse() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
"$magick" "$work/farsimask.png" -resize "${tsize}!" -blur 0x1.5 "$work/farsisoft.png"
"$magick" "$work/toastmask.png" -blur 0x1.5 "$work/toastsoft.png"
"$magick" "$work/toastmask.png" -flop -blur 0x1.5 "$work/mirrorsoft.png"
match=$(rmse "$work/farsisoft.png" "$work/toastsoft.png")
mirror=$(rmse "$work/farsisoft.png" "$work/mirrorsoft.png")
echo "shape difference: to the stored toast $match, to it mirrored $mirror"
check "the shaped widget matches the stored toast glyph for glyph" \
  awk -v m="$match" -v r="$mirror" 'BEGIN { exit !(m < 0.15 && r > 2 * m) }'

# The panel slides up into place: its box's top edge, found down the middle column.
box=E8DFC4
top_edge() {  # top_edge NAME: first row of the box colour in the centre column, or 9999
  "$magick" "$out/$1.png" -crop 1x${H}+$((W / 2))+0 +repage -depth 8 txt:- |
    awk -v c="#$box" 'index($0, c) { split($1, p, "[,:]"); print p[2]; found = 1; exit }
      END { if (!found) print 9999 }'
}
final_top=$(py $((960 + 300)))
check "the panel is off before it is opened" [ "$(top_edge toast)" -eq 9999 ]
tap_at 540 560
tops=()
for i in $(seq 8); do
  shot "slide$i"
  tops+=("$(top_edge "slide$i")")
done
sleep 1.2
shot panel
echo "panel top edge while sliding: ${tops[*]}; in place: $(top_edge panel) (expected $final_top)"
in_place() {
  local d=$(($(top_edge panel) - final_top))
  [ ${d#-} -le 1 ]
}
check "the panel ends in its place" in_place
moving() {  # some shot caught the box below its place, and it never moved down
  local seen=0 last=99999
  for t in "${tops[@]}"; do
    [ "$t" -eq 9999 ] && continue
    [ "$t" -gt $((final_top + 3)) ] && seen=1
    [ "$t" -gt "$last" ] && return 1
    last=$t
  done
  [ $seen -eq 1 ]
}
check "the panel slides up into place" moving
check "the panel's background has faded in over the scene" \
  [ "$(brightness "$(pixel panel "$bg_x" "$bg_y")")" -lt $(($(brightness $background) / 2)) ]

tap_at 540 780  # the panel's close button
sleep 1.2
shot closed
check "the panel is gone after closing" [ "$(top_edge closed)" -eq 9999 ]
check "the scene shows through again" near "$(pixel closed "$bg_x" "$bg_y")" $background 0

# A fade to the scene itself: dark on the way out and in, clear at the end.
tap_at 870 560
darkest=9999
for i in $(seq 10); do
  shot "fade$i"
  b=$(brightness "$(pixel "fade$i" "$bg_x" "$bg_y")")
  [ "$b" -lt "$darkest" ] && darkest=$b
done
sleep 1.5
shot faded
echo "background brightness: normal $(brightness $background), darkest during the fade $darkest"
check "the fade darkens the screen" [ "$darkest" -lt $(( $(brightness $background) * 3 / 4 )) ]
check "the fade ends fully transparent" near "$(pixel faded "$bg_x" "$bg_y")" $background 0

# Escape is the back key: the demo binds it to quit, and the statistics come out.
xdotool key --window "$win" Escape
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
wait "$game_pid"
code=$?
game_pid=
check "Escape quits cleanly" [ $code -eq 0 ]
cat "$work/stats.txt"
check "statistics are printed" grep -q '^cpu per frame ms: median' "$work/stats.txt"
summary
