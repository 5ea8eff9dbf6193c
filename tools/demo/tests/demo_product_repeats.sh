#!/usr/bin/env bash
# The product run shortened, twice at once so each loads the machine for the other: both print the
# same text (their output folders aside), draw the same pictures byte for byte and speak the same
# guidance.wav, whatever the order in which their loopback answers came in.
# Usage: demo_product_repeats.sh <palvexa-demo> <output folder>
set -euo pipefail
demo="$1"
out="$2"
rm -rf "$out"
mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }

"$demo" --out "$out/first" --seconds 90 >"$out/first.txt" 2>"$out/first.err" &
first=$!
"$demo" --out "$out/second" --seconds 90 >"$out/second.txt" 2>"$out/second.err" || fail "the second run: exit status $?"
wait "$first" || fail "the first run: exit status $?"
diff <(sed "s#$out/first##g" "$out/first.txt") <(sed "s#$out/second##g" "$out/second.txt") ||
  fail "the runs printed different text"
files=0
for file in "$out/first"/*.png "$out/first/guidance.wav" "$out/first/guidance-utterances.txt"; do
  cmp -s "$file" "$out/second/$(basename "$file")" || fail "$(basename "$file") differs between the runs"
  files=$((files + 1))
done
[[ "$files" -gt 10 ]] || fail "only $files files compared"
echo "demo product run repeats itself: ok ($files files)"
