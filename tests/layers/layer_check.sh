#!/usr/bin/env bash
# The include check of tools/check_layers.py on small trees of its own: it must find an include
# of a higher layer (in a header too), one that reaches around by "..", one of tests/, and the
# circle they make; pass a tree that only includes downward; and refuse a layer table that is
# itself a circle.
#   layer_check.sh HOKM_BINARY   (the binary is not used)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../tools/check_layers.py"
command -v python3 >/dev/null || exit 77
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$(realpath "$0")")/../lib/fail.bash"

mkdir -p "$work/t/low/sub" "$work/t/high" "$work/t/tests"
printf '#pragma once\n#include "low/sub/c.h"\n#include <vector>\n' >"$work/t/low/a.h"
printf '#pragma once\n' >"$work/t/low/sub/c.h"
printf '#include "low/a.h"\n#include "b.h"\n' >"$work/t/high/b.cpp"
printf '#pragma once\n' >"$work/t/high/b.h"
printf '#include "high/b.h"\n' >"$work/t/tests/t.cpp"

out=$(python3 "$check" "$work/t" low= high=low 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "a tree that includes downward: exit $rc ($out)"

printf '#include "high/b.h"\n' >>"$work/t/low/a.h"
printf '#include "../high/b.h"\n' >"$work/t/low/d.cpp"
printf '#include "tests/x.h"\n' >"$work/t/low/e.cpp"
printf '#include "../low/a.h"\n' >>"$work/t/tests/t.cpp"
out=$(python3 "$check" "$work/t" low= high=low 2>&1)
rc=$?
[ $rc -eq 1 ] || fail "upward includes: exit $rc, not 1"
for want in 'low/a.h:4: "high/b.h": low/ may not include high/' \
  'low/d.cpp:1: "../high/b.h" reaches out by a relative path' \
  'low/e.cpp:1: "tests/x.h": low/ includes tests/' \
  'tests/t.cpp:2: "../low/a.h" reaches out by a relative path' \
  'folders that include each other in a circle: high, low'; do
  grep -qF "$want" <<<"$out" || fail "not found: $want (in: $out)"
done

python3 "$check" "$work/t" low=high high=low >/dev/null 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a layer table in a circle: exit $rc, not 2"
python3 "$check" "$work/t" low= high=nowhere >/dev/null 2>&1
rc=$?
[ $rc -eq 2 ] || fail "a layer table naming no layer: exit $rc, not 2"

[ $failures -eq 0 ] && echo "layer check: all cases hold"
exit $((failures > 0))
