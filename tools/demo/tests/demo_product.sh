#!/usr/bin/env bash
# The product run shortened: the airport downloaded and opened, the kit's fixes reaching the
# module's location service on T1's levels, the host's position dictionary printed once a second,
# the kit scored loosely, exit 0.
# Usage: demo_product.sh <palvexa-demo> <output folder>
set -euo pipefail
demo="$1"
out="$2"
rm -rf "$out"

fail() { echo "FAIL: $*"; exit 1; }

output="$("$demo" --out "$out" --seconds 60)" || fail "exit status $?: $output"
grep -q "^3\. the airport TEST downloaded .* and opened" <<<"$output" || fail "airport not opened: $output"
[[ "$(grep -c "^t=[0-9]* s host position .*, user position " <<<"$output")" == 60 ]] ||
  fail "not one position line a second: $output"
grep -q 'user position {.*"buildingID":1,"floorLevel":10[0-9],.*"isIndoor":true' <<<"$output" ||
  fail "no indoor position on T1's levels: $output"
median="$(sed -n "s/^the kit's median error: \([0-9.]*\) m.*/\1/p" <<<"$output")"
[[ -n "$median" ]] || fail "nothing scored: $output"
awk -v m="$median" 'BEGIN { exit !(m < 8.0) }' || fail "median error $median m"
[[ -d "$out" ]] || fail "no output folder"
echo "demo product run: ok"
