#!/usr/bin/env bash
# The window module is found only beside the real program: a copy of the program without it, or
# with a file under its name that does not load (a pipe included), refuses to open a window in
# one line and exit code 1, leaving the data folder as it was; a pipe under the HTTPS module's
# name holds neither the start nor the quit; the current folder and the library path are never
# searched; the runs without a window need no module at all.
#   window_module.sh HOKM_BINARY
set -uo pipefail
hokm=$(realpath "$1")
module=$(dirname "$hokm")/libhokm_window.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$(realpath "$0")")/../lib/fail.bash"
[ -f "$module" ] || { echo "no module beside $hokm"; exit 1; }

# No display anywhere: a window that got as far as the display would say so instead.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# run NAME CMD...: sets rc and err (stderr); stdout is dropped.
run() {
  local name=$1
  shift
  timeout 20 "$@" >/dev/null 2>"$work/err"
  rc=$?
  err=$(cat "$work/err")
  ((rc == 124)) && fail "$name: still running after 20 s"
}

# A data folder with stores in it, and a listing of its bytes to compare against.
"$hokm" sim --data-dir "$work/data" --matches 1 --seed 3 >/dev/null || fail "sim to make the stores"
snapshot() { (cd "$work/data" && find . -type f | sort | xargs sha256sum); }
before=$(snapshot)

mkdir -p "$work/bin" "$work/here"
cp "$hokm" "$work/bin/hokm"
# The module where a search would find it, but not beside the copy.
cp "$module" "$work/here/"

expect_refused() {  # expect_refused NAME WHY-PATTERN
  ((rc == 1)) || fail "$1: exit code $rc, wanted 1"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "$1: more than one line: $err"
  [[ $err == "hokm: cannot open the window module $work/bin/libhokm_window.so: "$2 ]] ||
    fail "$1: said: $err"
  [ "$(snapshot)" = "$before" ] || fail "$1: the data folder changed"
  [ -e "$work/fresh" ] && fail "$1: a data folder was made"
}

run missing env -C "$work/here" LD_LIBRARY_PATH="$work/here" "$work/bin/hokm" \
  --data-dir "$work/data" --lang en --speed 2 --seconds 1
expect_refused "missing module" "*No such file*"
run "missing module, new folder" env -C "$work/here" "$work/bin/hokm" --data-dir "$work/fresh" \
  --frames 1
expect_refused "missing module, new folder" "*No such file*"

echo "not a shared object" >"$work/bin/libhokm_window.so"
run "broken module" "$work/bin/hokm" --data-dir "$work/data" --lang en --seconds 1
expect_refused "broken module" "*"
[[ $err == *"No such file"* ]] && fail "broken module: reported as missing: $err"

# The HTTPS module under the window's name loads but is not the window.
cp "$(dirname "$hokm")/libhokm_https.so" "$work/bin/libhokm_window.so"
run "other module" "$work/bin/hokm" --data-dir "$work/data" --lang en --seconds 1
expect_refused "other module" "it is not that module"

# A pipe under the window's name would hold the start for ever: it is not even opened to load.
rm "$work/bin/libhokm_window.so"
mkfifo "$work/bin/libhokm_window.so"
run "window module a pipe" "$work/bin/hokm" --data-dir "$work/data" --lang en --seconds 1
expect_refused "window module a pipe" "not a regular file"

# A pipe under the HTTPS module's name: the configuration fetch fails as offline, and neither
# the run nor its quit (which waits for the fetch) waits on the pipe.
rm "$work/bin/libhokm_window.so"
cp "$module" "$work/bin/"
mkfifo "$work/bin/libhokm_https.so"
run "HTTPS module a pipe" env SDL_VIDEODRIVER=dummy HOKM_ADS=consent=granted \
  HOKM_CONFIG_URL=https://127.0.0.1:9/config.json "$work/bin/hokm" --data-dir "$work/httpsdata" \
  --seconds 2
((rc == 0)) || fail "HTTPS module a pipe: exit $rc ($err)"
rm "$work/bin/libhokm_https.so"

# The paths without a window run as ever without the module.
rm "$work/bin/libhokm_window.so"
run version "$work/bin/hokm" --version
((rc == 0)) || fail "--version without the module: $rc $err"
run sim "$work/bin/hokm" sim --data-dir "$work/simdata" --matches 2 --seed 1
((rc == 0)) || fail "sim without the module: $rc $err"
run prefs "$work/bin/hokm" prefs dump --data-dir "$work/data"
((rc == 0)) || fail "prefs dump without the module: $rc $err"

# Through a link the module is looked for beside the program itself.
mkdir -p "$work/link"
ln -s "$hokm" "$work/link/hokm"
run link "$work/link/hokm" --data-dir "$work/linkdata" --frames 1
[ "$err" = "hokm: cannot open a window: no display (DISPLAY is not set)" ] ||
  fail "through a link: $rc $err"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "window module: all passed"
