#!/usr/bin/env bash
# Saves that fail during a run, on a small disk of our own that is full: the simulator says so in
# one line and exits 1 instead of reporting its store; the game shows that progress is not being
# saved; a screen dump that cannot be written ends the game's run with a failure; the store stays
# whole, and once there is room a resume goes on from the last saved step.
# The disk is a size-limited tmpfs in a mount namespace of the test's own (as root, or as the
# root of a user namespace); where neither is allowed the test is skipped.
#   save_failure.sh HOKM_BINARY
set -uo pipefail
hokm=$(realpath "$1")
skip=77

if [ -z "${SAVE_FAILURE_NS:-}" ]; then
  for how in "unshare --mount" "unshare --map-root-user --mount"; do
    if $how true 2>/dev/null; then
      SAVE_FAILURE_NS=1 exec $how bash "$0" "$@"
    fi
  done
  echo "skipped: no mount namespace may be made here"
  exit $skip
fi

work=$(mktemp -d)
trap 'umount "$work/disk" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/disk"
if ! mount -t tmpfs -o size=16m tmpfs "$work/disk" 2>/dev/null; then
  echo "skipped: a tmpfs may not be mounted here"
  exit $skip
fi
source "$(dirname "$(realpath "$0")")/../lib/fail.bash"
lines() { printf '%s' "$1" | grep -c '' || true; }
fill() { dd if=/dev/zero of="$work/disk/filler" bs=4096 2>/dev/null; sync; }

d=$work/disk/data
# A match saved part of the way, then no room left.
"$hokm" sim --data-dir "$d" --matches 1 --seed 5 --length 7 --stop-after-plays 30 >/dev/null 2>&1
(($? == 3)) || fail "the first run did not stop after 30 plays"
fill
saved=$("$hokm" prefs dump --data-dir "$d")

# ---- the simulator ----
timeout 60 "$hokm" sim --data-dir "$d" --resume --matches 3 >"$work/out" 2>"$work/err"
rc=$?
out=$(cat "$work/out")
err=$(cat "$work/err")
((rc == 1)) || fail "sim on a full disk: exit $rc, expected 1 ($err)"
(($(lines "$err") == 1)) || fail "sim on a full disk: expected one line on stderr, got: $err"
[[ $err == *"failed during the run"*"not saved"* ]] || fail "sim on a full disk: $err"
[[ $out != *"store sqlite"* ]] || fail "sim on a full disk still reports its store: $out"
[ "$("$hokm" prefs dump --data-dir "$d")" = "$saved" ] || fail "the failed run changed the store"

# ---- the game ----
timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$hokm" --data-dir "$d" --lang en \
  --seconds 3 --ui-dump "$work/screen" >/dev/null 2>"$work/err"
rc=$?
err=$(cat "$work/err")
((rc != 124)) || fail "game on a full disk: still running after 60 s"
grep -q "^toast Progress is not being saved!$" "$work/screen" ||
  fail "game on a full disk: no notice on screen: $(grep '^toast' "$work/screen")"
[[ $err == *"progress not saved"* ]] || fail "game on a full disk: nothing on stderr: $err"

# A screen dump on the full disk: the run goes on and ends with a failure, said once.
timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$hokm" --data-dir "$work/dumpdata" \
  --seconds 2 --ui-dump "$work/disk/screen" >/dev/null 2>"$work/err"
rc=$?
err=$(cat "$work/err")
((rc == 1)) || fail "screen dump on a full disk: exit $rc, expected 1"
(($(grep -c "screen dump cannot be written" <<<"$err") == 1)) ||
  fail "screen dump on a full disk: $err"

# ---- room again ----
rm "$work/disk/filler"
timeout 60 "$hokm" sim --data-dir "$d" --resume --matches 1 --record "$work/resumed.jsonl" \
  >"$work/out" 2>"$work/err"
rc=$?
((rc == 0)) && [ ! -s "$work/err" ] || fail "resume with room again: exit $rc ($(cat "$work/err"))"
grep -q '"resume"' "$work/resumed.jsonl" || fail "resume with room again: the match did not resume"

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "save failure checks passed"
