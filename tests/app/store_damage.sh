#!/usr/bin/env bash
# The data folder under hostile conditions, through the command line: special files under the
# store's names, unusable and read-only folders, a key of another install, output files aimed at
# the store or that cannot be written, two processes on one folder. Each case must end in bounded
# time with one line and an honest exit code, and leave the rest untouched.
#   store_damage.sh HOKM_BINARY
set -uo pipefail
hokm=$(realpath "$1")
work=$(mktemp -d)
chmod 0755 "$work"  # nobody, below, must reach the folders it is given
bg=""
trap '[ -n "$bg" ] && kill "$bg" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$(realpath "$0")")/../lib/fail.bash"

# run NAME CMD...: runs with a time limit; sets rc, out, err.
run() {
  local name=$1
  shift
  timeout 20 "$@" >"$work/out" 2>"$work/err"
  rc=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  if ((rc == 124)); then fail "$name: still running after 20 s"; fi
}

lines() { printf '%s' "$1" | grep -c '' || true; }

# expect NAME CODE: the last run exited with CODE (or any non-zero for "nonzero") and wrote one
# line on stderr.
expect() {
  local name=$1 code=$2
  if [ "$code" = nonzero ]; then
    ((rc != 0 && rc != 124)) || fail "$name: exit $rc, expected a failure"
  else
    ((rc == code)) || fail "$name: exit $rc, expected $code ($err)"
  fi
  (($(lines "$err") == 1)) || fail "$name: expected one line on stderr, got: $err"
}

# A user who cannot read past permissions: root reads everything, so root checks as nobody.
as_user=()
[ "$(id -u)" -eq 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
give_away() { [ "$(id -u)" -eq 0 ] && chown -R 65534:65534 "$@"; return 0; }
# What nobody runs: the program and its assets, or a copy of them in the work folder where a
# private build or checkout folder keeps nobody out of them.
user_hokm=$hokm
user_assets=${HOKM_ASSETS:-$(dirname "$hokm")/assets} # the build's, beside the program
if ((${#as_user[@]})) &&
  ! "${as_user[@]}" env test -x "$hokm" -a -r "$user_assets/config/catalogs.json"; then
  mkdir "$work/program"
  cp "$hokm" "$work/program/"
  cp "$(dirname "$hokm")"/libhokm_*.so "$work/program/" 2>/dev/null
  cp -rL "$user_assets" "$work/assets" # its links lead into the private folder
  chmod -R a+rX "$work/program" "$work/assets"
  user_hokm=$work/program/hokm
  user_assets=$work/assets
fi
user=("${as_user[@]}" env HOKM_ASSETS="$user_assets")

fresh() {
  local d=$work/$1
  rm -rf "$d"
  "$hokm" sim --data-dir "$d" --matches 1 --seed 5 --length 3 >/dev/null 2>&1 ||
    fail "$1: the first run failed"
  echo "$d"
}

listing() { (cd "$1" && find . -printf '%p %s %T@ %m\n' | sort); }

# ---- special files under the store's names: refused at once ----
d=$(fresh fifokey)
rm "$d/prefs.key" && mkfifo "$d/prefs.key"
run "sim, prefs.key a pipe" "$hokm" sim --data-dir "$d" --matches 1
expect "sim, prefs.key a pipe" 1
[[ $err == *prefs.key* ]] || fail "sim, prefs.key a pipe: the line does not name the key: $err"
run "dump, prefs.key a pipe" "$hokm" prefs dump --data-dir "$d"
expect "dump, prefs.key a pipe" nonzero
run "game, prefs.key a pipe" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$hokm" --data-dir "$d" --frames 1
((rc != 124)) || fail "game, prefs.key a pipe: blocked"

d=$(fresh fifodb)
rm "$d/prefs.db" && mkfifo "$d/prefs.db"
run "dump, prefs.db a pipe" "$hokm" prefs dump --data-dir "$d"
expect "dump, prefs.db a pipe" nonzero
run "sim, prefs.db a pipe" "$hokm" sim --data-dir "$d" --matches 1
expect "sim, prefs.db a pipe" 1

# ---- a folder that cannot be used, when the store was asked for ----
mkdir -p "$work/folders"
echo x >"$work/folders/file"
long=$work/folders/$(printf 'a%.0s' {1..300})
mkdir -p "$work/folders/dbdir/prefs.db"
for case in "a file:$work/folders/file" "a too-long path:$long" \
  "prefs.db a folder:$work/folders/dbdir"; do
  name=${case%%:*}
  dir=${case#*:}
  for opts in "--data-dir $dir" "--data-dir $dir --store sqlite" "--data-dir $dir --resume"; do
    read -r -a words <<<"$opts"
    run "sim, $name ($opts)" "$hokm" sim --matches 1 "${words[@]}"
    expect "sim, $name ($opts)" 1
  done
done
run "sim --store sqlite, XDG folder a file" env XDG_DATA_HOME="$work/folders/file" \
  "$hokm" sim --store sqlite --matches 1
expect "sim --store sqlite, XDG folder a file" 1
# In memory by choice, the same folder is no concern.
run "sim --store memory" "$hokm" sim --matches 1 --data-dir "$work/folders/file" --store memory
((rc == 0)) || fail "sim --store memory with an unusable folder: exit $rc"

# ---- an explicit --store wins over --data-dir ----
run "store memory" "$hokm" --data-dir "$work/memonly" sim --store memory --matches 1
((rc == 0)) || fail "--data-dir with --store memory: exit $rc ($err)"
[[ $out == *"store memory"* ]] || fail "--data-dir with --store memory: $out"
[ ! -e "$work/memonly/prefs.db" ] || fail "--data-dir with --store memory wrote a store"

# ---- read-only and unreadable ----
d=$(fresh readonly)
give_away "$d"
chmod 0500 "$d"
run "sim, read-only folder" "${user[@]}" "$user_hokm" sim --data-dir "$d" --matches 1
expect "sim, read-only folder" 1
run "dump, read-only folder" "${user[@]}" "$user_hokm" prefs dump --data-dir "$d"
((rc == 0)) || fail "dump of an intact store in a read-only folder: exit $rc ($err)"
[[ $out == *'"hokmplayer"'* ]] || fail "dump of an intact store in a read-only folder: $out"
chmod 0700 "$d"

d=$(fresh unreadablekey)
give_away "$d"
chmod 0000 "$d/prefs.key"
run "sim, unreadable key" "${user[@]}" "$user_hokm" sim --data-dir "$d" --matches 1 --resume
expect "sim, unreadable key" 1
run "dump, unreadable key" "${user[@]}" "$user_hokm" prefs dump --data-dir "$d"
expect "dump, unreadable key" nonzero

d=$(fresh damageddump)
printf 'garbage%.0s' {1..500} >"$d/prefs.db"
run "dump, damaged file" "$hokm" prefs dump --data-dir "$d"
expect "dump, damaged file" nonzero
[ "$out" = "" ] || fail "dump, damaged file: printed $out"

# ---- a dump creates and changes nothing ----
d=$(fresh dumponly)
before=$(listing "$d")
sum=$(cat "$d"/* | sha256sum)
run "dump" "$hokm" prefs dump --data-dir "$d"
((rc == 0)) || fail "dump: exit $rc ($err)"
[ "$(listing "$d")" = "$before" ] || fail "dump changed the folder: $(diff <(echo "$before") <(listing "$d"))"
[ "$(cat "$d"/* | sha256sum)" = "$sum" ] || fail "dump changed a file"

# ---- permissions ----
d=$work/perm/data
run "first run" sh -c "umask 022 && '$hokm' sim --data-dir '$d' --matches 1 --stop-after-plays 5"
[ "$(stat -c %a "$d")" = 700 ] || fail "data folder mode $(stat -c %a "$d")"
for f in prefs.db prefs.db-wal prefs.key; do
  [ ! -e "$d/$f" ] || [ "$(stat -c %a "$d/$f")" = 600 ] || fail "$f mode $(stat -c %a "$d/$f")"
done
[ -e "$d/prefs.db-wal" ] || fail "no WAL left by the stopped run"
chmod 0644 "$d/prefs.key"
run "key readable by others" "$hokm" sim --data-dir "$d" --matches 1
expect "key readable by others" 0
[ "$(stat -c %a "$d/prefs.key")" = 600 ] || fail "the key was not made owner-only"
run "key owner-only" "$hokm" sim --data-dir "$d" --matches 1
((rc == 0)) && [ -z "$err" ] || fail "second start still warns: $err"

# ---- a key of another install ----
a=$(fresh install_a)
b=$(fresh install_b)
cp "$b/prefs.key" "$a/prefs.key"
run "foreign key" "$hokm" sim --data-dir "$a" --matches 1
expect "foreign key" 0
[ -e "$a/prefs.db.damaged" ] || fail "foreign key: the old rows were not kept aside"
run "foreign key, again" "$hokm" sim --data-dir "$a" --matches 1
((rc == 0)) && [ -z "$err" ] || fail "foreign key: the warning repeats: $err"
run "foreign key, dump" "$hokm" prefs dump --data-dir "$a"
[[ $out == *'"unreadable": []'* ]] || fail "foreign key: rows still unreadable: $out"

# ---- an output file aimed at the store ----
# Every output option of the command line, the game's written as FILE.tmp renamed over FILE.
game=(env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$hokm")
outputs=("--record:$hokm sim --matches 1 --record" "--ui-dump:${game[*]} --frames 8 --ui-dump")
d=$(fresh record)
sum=$(cat "$d/prefs.db" "$d/prefs.key" | sha256sum)
ln -s "$d/prefs.db" "$work/link.jsonl"
ln "$d/prefs.key" "$work/hardlink.txt"
ln -s "$d/prefs.db" "$work/viatmp.tmp"
for output in "${outputs[@]}"; do
  option=${output%%:*}
  read -r -a cmd <<<"${output#*:}"
  targets=("$d/prefs.db" "$d/prefs.key" "$d/prefs.db-wal" "$d/prefs.db-shm" "$d/prefs.lock"
    "$d/../record/./prefs.db" "$work/link.jsonl" "$work/hardlink.txt")
  # Only the dump writes beside its file first.
  [ "$option" = --ui-dump ] && targets+=("$work/viatmp")
  for target in "${targets[@]}"; do
    run "$option $target" "${cmd[@]}" "$target" --data-dir "$d"
    ((rc == 2)) || fail "$option $target: exit $rc"
    [[ $(head -n1 <<<"$err") == *"$option"*"would overwrite the stores"* ]] ||
      fail "$option $target: $err"
  done
  pushd "$d" >/dev/null
  run "$option, relative" "${cmd[@]}" prefs.db --data-dir .
  popd >/dev/null
  ((rc == 2)) || fail "$option, relative path: exit $rc"
done
[ "$(cat "$d/prefs.db" "$d/prefs.key" | sha256sum)" = "$sum" ] || fail "the store was changed"
[ -L "$work/link.jsonl" ] && [ -L "$work/viatmp.tmp" ] || fail "a link to the store was replaced"

# ---- an output file that cannot be written: said at once ----
mkdir -p "$work/outdir" "$work/locked" "$work/outdata"
mkfifo "$work/outpipe"
give_away "$work/locked" "$work/outdata"
chmod 0500 "$work/locked"
# A device that refuses every write: as root a node of our own, since a dump renamed over
# /dev/full itself would replace the device.
full=/dev/full
if [ "$(id -u)" -eq 0 ]; then
  full=$work/full
  mknod "$full" c 1 7 2>/dev/null && [ "$(printf x 2>&1 >"$full")" != "" ] || full=""
fi
user_outputs=("--record:$user_hokm sim --matches 1 --record"
  "--ui-dump:env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $user_hokm --frames 8 --ui-dump")
for output in "${user_outputs[@]}"; do
  option=${output%%:*}
  read -r -a cmd <<<"${output#*:}"
  targets=("$work/outdir" "$work/locked/out" ${full:+"$full"})
  # A record is written in place, so a pipe is a fine record; the dump cannot replace one.
  [ "$option" = --ui-dump ] && targets+=("$work/outpipe")
  for target in "${targets[@]}"; do
    run "$option $target" "${user[@]}" "${cmd[@]}" "$target" --data-dir "$work/outdata"
    expect "$option $target" 1
    [[ $err == *"$target"* ]] || fail "$option $target: the line does not name the file: $err"
  done
done
[ -z "$full" ] || [ -c "$full" ] || fail "the device node $full was replaced"
[ -d "$work/outdir" ] && [ -p "$work/outpipe" ] || fail "a folder or a pipe was replaced"

# ---- two processes on one folder ----
d=$(fresh twice)
"$hokm" sim --data-dir "$d" --matches 100000 --seed 9 >"$work/first.out" 2>"$work/first.err" &
bg=$!
# Its first write through means it holds the folder.
for _ in $(seq 600); do [ -s "$d/prefs.db-wal" ] && break; sleep 0.05; done
[ -s "$d/prefs.db-wal" ] || fail "the first process did not start writing within 30 s"
run "second sim" "$hokm" sim --data-dir "$d" --matches 1
expect "second sim" 1
[[ $err == *"in use"* ]] || fail "second sim: $err"
run "second game" env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$hokm" --data-dir "$d" --frames 1
expect "second game" 1
kill -0 "$bg" 2>/dev/null || fail "the first process did not keep running: $(cat "$work/first.err")"
kill -TERM "$bg" 2>/dev/null
wait "$bg" 2>/dev/null
bg=""
[ ! -s "$work/first.err" ] || fail "the first process complained: $(cat "$work/first.err")"
run "after the first" "$hokm" sim --data-dir "$d" --matches 1
((rc == 0)) || fail "the folder stays held after its process ended: $err"

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "store damage checks passed"
