#!/usr/bin/env bash
# HOKM_CONFIG_CA replaces the system's certificate authorities, it does not add to them: with it
# the game trusts the named authority only, so an endpoint that the system's authorities vouch
# for is refused. The system's authorities are stood in for by one of the test's own, mounted
# over /etc/ssl/certs in a mount namespace of the test's own (as root, or as the root of a user
# namespace); where neither is allowed, or python3 or openssl is missing, the test is skipped.
#   tests/services/config_ca.sh path/to/hokm
set -uo pipefail
hokm=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
skip=77
for tool in python3 openssl; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit $skip; }
done

if [ -z "${CONFIG_CA_NS:-}" ]; then
  for how in "unshare --mount" "unshare --map-root-user --mount"; do
    if $how true 2>/dev/null; then
      CONFIG_CA_NS=1 exec $how bash "$0" "$@"
    fi
  done
  echo "skipped: no mount namespace may be made here"
  exit $skip
fi

work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; umount /etc/ssl/certs 2>/dev/null;
  rm -rf "$work"' EXIT
source "$(dirname "$(realpath "$0")")/../lib/fail.bash"

# The test's authority (ca.pem, server.pem) and a stand-in for the system's (system.pem, with
# its own certificate for the same address).
bash "$here/make_test_ca.bash" "$work" || { echo "cannot make the test certificates"; exit 1; }
(
  cd "$work" &&
    ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes) &&
    openssl req -x509 "${ec[@]}" -keyout system.key -out system.pem -days 2 \
      -subj "/CN=Stand-in System CA" 2>/dev/null &&
    openssl req "${ec[@]}" -keyout vouched.key -out vouched.csr -subj "/CN=127.0.0.1" 2>/dev/null &&
    openssl x509 -req -in vouched.csr -CA system.pem -CAkey system.key -CAcreateserial \
      -out vouched.pem -days 2 -extfile server.ext 2>/dev/null
) || { echo "cannot make the stand-in authority"; exit 1; }
mkdir "$work/certs"
cp "$work/system.pem" "$work/certs/ca-certificates.crt"
cp "$work/system.pem" "$work/certs/$(openssl x509 -hash -noout -in "$work/system.pem").0"
if ! mount --bind "$work/certs" /etc/ssl/certs 2>/dev/null; then
  echo "skipped: /etc/ssl/certs may not be mounted over here"
  exit $skip
fi

serve() {  # serve CERT KEY: a configuration endpoint; prints its port
  python3 "$here/config_server.py" "$work/$1" "$work/$2" >"$work/port.$1" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/port.$1" ] && break
    sleep 0.05
  done
  head -1 "$work/port.$1"
}
ours=$(serve server.pem server.key)
vouched=$(serve vouched.pem vouched.key)
[ -n "$ours" ] && [ -n "$vouched" ] || { echo "the endpoints did not start"; exit 1; }

# prompt PORT [CA]: whether the update prompt opened from that endpoint's document in a run.
prompt() {
  local port=$1
  rm -f "$work/ui"
  timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HOKM_CONFIG_CA="${2:-}" \
    HOKM_ADS=consent=granted,interstitial=fail HOKM_CONFIG_URL="https://127.0.0.1:$port/good" \
    "$hokm" --data-dir "$work/data.$port${2:+.ca}" --seconds 4 --ui-dump "$work/ui" \
    >/dev/null 2>&1
  awk '$1 == "adverts" { for (i = 2; i <= NF; i++) if ($i == "update=1") found = 1 }
    END { exit !found }' "$work/ui"
}

prompt "$vouched" || fail "without HOKM_CONFIG_CA the system's authority was not trusted"
prompt "$ours" "$work/ca.pem" || fail "HOKM_CONFIG_CA: its own authority was not trusted"
prompt "$vouched" "$work/ca.pem" && fail "HOKM_CONFIG_CA: the system's authority was still trusted"

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "configuration authority checks passed"
