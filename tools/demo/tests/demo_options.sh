#!/usr/bin/env bash
# The demo's options on files the walk simulator writes: a recording with truth played through the
# sample building and through the same building served as an outside model folder, a recording
# without truth, one without the step streams, the kit's track written as CSV, an outline that does
# not fit the model warned of, and wrong option sets refused.
# Usage: demo_options.sh <palvexa-demo> <walk-simulator>
set -euo pipefail
demo="$1"
simulator="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

"$simulator" model walk.jsonl --raw-sensors --truth --seconds 90 --geography geography.json >/dev/null
"$simulator" model bare.jsonl --raw-sensors --seconds 60 >/dev/null

fail() { echo "FAIL: $*"; exit 1; }

# Found, followed and scored loosely, both ways the building can be served.
check_scored() {
  local output="$1"
  grep -q "scored from 20 s after the first fix: [0-9]* locations" <<<"$output" || fail "no scoring rule: $output"
  grep -q "errors heard: 0" <<<"$output" || fail "errors heard: $output"
  grep -Eq "time to building detection: [0-9]\.[0-9] s" <<<"$output" || fail "not detected within 10 s: $output"
  local median
  median="$(sed -n 's/^median error: \([0-9.]*\) m.*/\1/p' <<<"$output")"
  [[ -n "$median" ]] || fail "nothing scored: $output"
  awk -v m="$median" 'BEGIN { exit !(m < 8.0) }' || fail "median error $median m"
}
check_scored "$("$demo" --recording walk.jsonl --track track.csv)"
# The track: a header with the truth columns, then one row of nine fields per indoor location.
[[ "$(head -1 track.csv)" == "time,building,floor,x,y,accuracy,truth_floor,truth_x,truth_y" ]] ||
  fail "track header: $(head -1 track.csv)"
rows="$(tail -n +2 track.csv | awk -F, 'NF == 9 && $2 != "" && $7 != "" { n++ } END { print n + 0 }')"
[[ "$rows" -gt 30 && "$rows" == "$(($(wc -l <track.csv) - 1))" ]] || fail "track rows: $rows of $(wc -l <track.csv)"
output="$("$demo" --recording walk.jsonl --model model --geography geography.json)"
check_scored "$output"
if grep -q "^warning:" <<<"$output"; then fail "a matching outline was warned of: $output"; fi
# The outline's width and length swapped: the beacons no longer fit it.
python3 -c 'import json, sys; g = json.load(open(sys.argv[1])); o = g["outline"]; o["width"], o["length"] = o["length"], o["width"]; json.dump(g, open(sys.argv[2], "w"))' geography.json turned.json
output="$("$demo" --recording bare.jsonl --model model --geography turned.json)"
grep -q "^warning: .* beacons lie outside the outline .*; they fit it turned a quarter turn" <<<"$output" ||
  fail "no warning for an outline that does not fit the model: $output"

output="$("$demo" --recording bare.jsonl --track bare.csv)"
grep -Eq "nothing is scored of the [1-9][0-9]* indoor locations heard" <<<"$output" ||
  fail "a recording without truth was scored, or its locations not counted: $output"
[[ "$(head -1 bare.csv)" == "time,building,floor,x,y,accuracy" ]] || fail "track header without truth: $(head -1 bare.csv)"
grep -q "no indoor location to score\|time to first indoor location" <<<"$output" || fail "no summary: $output"

# Device motion without the gyroscope and accelerometer the kit counts steps from: one warning line.
grep -v -E '"kind": ?"(gyro|accelerometer)"' bare.jsonl > stepless.jsonl
output="$("$demo" --recording stepless.jsonl)"
[[ "$(grep -c "^warning: the recording has device-motion lines but no gyro or accelerometer lines" <<<"$output")" == 1 ]] ||
  fail "no warning for a recording without step streams: $output"
if "$demo" --recording bare.jsonl | grep -q "^warning:"; then fail "a full recording was warned of"; fi

for wrong in "--model model" "--model model --geography geography.json" "--recording" "--speed 2"; do
  status=0
  # shellcheck disable=SC2086
  "$demo" $wrong >/dev/null 2>&1 || status=$?
  [[ "$status" == 2 ]] || fail "'$wrong' gave status $status"
done
status=0
"$demo" --recording missing.jsonl >/dev/null 2>&1 || status=$?
[[ "$status" == 1 ]] || fail "a missing recording gave status $status"
echo "demo options: ok"
