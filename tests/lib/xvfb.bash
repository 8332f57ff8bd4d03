# Shared by the scripts that run the real program under a virtual X server: the skip when there
# is no server, its start-up, the tally of checks and the reading of the window's pixels.
# Not a test itself (ctest runs tests/*/*.sh); source it, then call xvfb_require and xvfb_start.
# The window's size in pixels is W x H; the program shows its design canvas, CW x CH units
# (1080x1920, or 1920x1080 while the window is wider than tall), scaled to fit and centred.
# `win` is the window's id once the caller has found it.

# ctest reads this exit code as "skipped" (SKIP_RETURN_CODE of the script tests).
XVFB_SKIP=77
xvfb_lib=$(dirname "${BASH_SOURCE[0]}")
magick=/usr/bin/convert  # ImageMagick's, not a stand-in of the same name

# xvfb_require TOOL...: skips the test without Xvfb, fails it without one of the other tools.
xvfb_require() {
  if ! command -v Xvfb >/dev/null; then
    echo "skipped: Xvfb is not installed"
    exit $XVFB_SKIP
  fi
  local tool
  for tool in "$magick" python3 openssl "$@"; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool"; exit 1; }
  done
}

work=$(mktemp -d)
xvfb_pid=
game_pid=
xvfb_server_pid=
xvfb_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$xvfb_server_pid" ] && kill "$xvfb_server_pid" 2>/dev/null
  rm -rf "$work"
}
trap xvfb_cleanup EXIT

# xvfb_config_server: the configuration endpoint of tests/services/config_server.py on loopback,
# with a certificate authority made for the run (trusted through HOKM_CONFIG_CA); sets
# xvfb_config_port.
xvfb_config_server() {
  local tests
  tests=$(realpath "$xvfb_lib/..")
  bash "$tests/services/make_test_ca.bash" "$work" || { echo "cannot make test certificates"; return 1; }
  python3 "$tests/services/config_server.py" "$work/server.pem" "$work/server.key" \
    >"$work/config-port" 2>"$work/config-server.log" &
  xvfb_server_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/config-port" ] && break
    sleep 0.05
  done
  xvfb_config_port=$(head -1 "$work/config-port")
  [ -n "$xvfb_config_port" ] || { cat "$work/config-server.log"; return 1; }
  export HOKM_CONFIG_CA=$work/ca.pem
}

# xvfb_start [WxH]: a server on a free display, chosen by the server itself so that parallel
# runs never collide, with a screen of 720x1280 unless told; exports DISPLAY and the program's
# environment. Prints the server's log and fails when it does not come up.
xvfb_start() {
  Xvfb -displayfd 3 -screen 0 "${1:-720x1280}x24" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=:$(head -1 "$work/display")
  export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
  # Adverts as a player who allowed them gets them, unless a script asks for others: consent
  # given, a banner that loads (from a configuration endpoint of the run's own), no
  # interstitial, a rewarded video of a moment that closes itself.
  export HOKM_ADS=${HOKM_ADS-consent=granted,banner=delay:0.2,interstitial=fail,rewarded=delay:0.1,video=0.3,close=auto}
  if [ -z "${HOKM_CONFIG_URL+set}" ]; then
    xvfb_config_server || return 1
    export HOKM_CONFIG_URL=https://127.0.0.1:$xvfb_config_port/current
  fi
  # For sanitizer builds: a system library's leak at exit is not ours.
  export LSAN_OPTIONS="suppressions=$(realpath "$xvfb_lib")/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command and records the result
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
# summary: the game's error output, where the shots are and the tally; fails on a failed check.
summary() {
  if [ -s "$work/stderr.txt" ]; then
    echo "stderr of the game:"
    cat "$work/stderr.txt"
  fi
  echo "screenshots in $out"
  echo "$passed passed, $failed failed"
  [ $failed -eq 0 ]
}

CW=1080
CH=1920
# canvas_shape: CW and CH from the screen description ($ui) when a script has one.
canvas_shape() {
  [ -n "${ui:-}" ] && [ -f "$ui" ] || return 0
  local c
  c=$(awk '$1 == "canvas" { print $2 "x" $3; exit }' "$ui" 2>/dev/null)
  [ -n "$c" ] && CW=${c%x*} CH=${c#*x}
  return 0
}
fit() {  # fit: the canvas's scale and the letterbox's left and top edges, in pixels
  awk -v w="$W" -v h="$H" -v cw="$CW" -v ch="$CH" 'BEGIN { s = w / cw; if (h / ch < s) s = h / ch;
    printf "%.6f %.3f %.3f", s, (w - cw * s) / 2, (h - ch * s) / 2 }'
}
px() { read -r s x0 _ < <(fit); awk -v v="$1" -v s="$s" -v o="$x0" 'BEGIN { printf "%d", o + v * s }'; }  # canvas x to pixels
py() { read -r s _ y0 < <(fit); awk -v v="$1" -v s="$s" -v o="$y0" -v ch="$CH" 'BEGIN { printf "%d", o + (ch - v) * s }'; }  # canvas y (up) to row
tap_at() {  # tap_at CANVAS-X CANVAS-Y
  canvas_shape
  xdotool mousemove --window "$win" "$(px "$1")" "$(py "$2")" click 1
}

shot() {  # shot NAME: the window's pixels as $out/NAME.png
  xwd -id "$win" -silent | "$magick" xwd:- -crop "${W}x${H}+0+0" +repage "$out/$1.png"
}
pixel() {  # pixel NAME X Y: the colour of a shot's pixel as RRGGBB
  "$magick" "$out/$1.png" -crop 1x1+"$2"+"$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}
near() {  # near RRGGBB RRGGBB [TOLERANCE]: every channel within the tolerance
  local a=$1 b=$2 t=${3:-8} i d
  [ ${#a} -eq 6 ] && [ ${#b} -eq 6 ] || return 1
  for i in 0 2 4; do
    d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ ${d#-} -le "$t" ] || return 1
  done
}
brightness() {  # brightness RRGGBB: the sum of the channels
  local c=$1
  echo $((16#${c:0:2} + 16#${c:2:2} + 16#${c:4:2}))
}
# mask NAME X Y W H CHANNEL INK-IS-BRIGHT OUT: the pixels of a shot's box nearer the ink's
# colour than the background's, trimmed, as $work/OUT.png.
mask() {
  local flip=()
  [ "$7" = yes ] || flip=(-negate)
  "$magick" "$out/$1.png" -crop "$4x$5+$2+$3" +repage -channel "$6" -separate +channel \
    "${flip[@]}" -threshold 50% -trim +repage "$work/$8.png"
}
