#!/usr/bin/env bash
# The web build's checks: the simulator under Node gives the desktop's digest and its files read
# back, then the page in headless Chromium (tests/web/browser_play.mjs).
#   tests/web/web_build.sh BUILD_DIR     (build/web)
set -euo pipefail
web=${1:-build/web}
here=$(cd "$(dirname "$0")" && pwd)
node=(node --no-experimental-fetch "$web/node/hokm.js")

# The digest the desktop build gives for these matches.
want=bd18c45ca5fb88dece96a979e421d35bebc9bff0ea4eaa48040029d4e4a89ff9
got=$("${node[@]}" sim --matches 200 --seed 1 --store memory | awk '/^digest/{print $2}')
if [ "$got" != "$want" ]; then
  echo "web: the simulator under Node gave digest $got, the desktop $want" >&2
  exit 1
fi
echo "web: simulator digest under Node matches the desktop's"

# A match written through SQLite on Node's disk, interrupted and resumed.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"${node[@]}" sim --data-dir "$tmp/d" --seed 4 --length 3 --stop-after-plays 30 >/dev/null 2>&1 || true
"${node[@]}" sim --data-dir "$tmp/d" --seed 4 --length 3 --resume | grep -q "1 resumed" || {
  echo "web: the interrupted match did not resume under Node" >&2
  exit 1
}
"${node[@]}" prefs dump --data-dir "$tmp/d" | grep -q '"obscured"' || {
  echo "web: prefs dump under Node read nothing" >&2
  exit 1
}
echo "web: a match stopped and resumed under Node"

# The browser test's driver, playwright-core, from the lock file beside this script into the
# build folder (kept there, so a second run installs nothing); the browser is the system's.
driver=$web/../web-test
if [ ! -f "$driver/node_modules/playwright-core/package.json" ] ||
  ! cmp -s "$here/package-lock.json" "$driver/package-lock.json"; then
  mkdir -p "$driver"
  cp "$here/package.json" "$here/package-lock.json" "$driver/"
  (cd "$driver" && npm ci --no-audit --no-fund --loglevel=error)
fi
HOKM_WEB_TEST_DIR=$driver node "$here/browser_play.mjs" "$web/site"
