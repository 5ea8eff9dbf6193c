#!/usr/bin/env bash
# The product run shortened: the map screen downloading, opening and drawing the airport, the
# reduced-mobility option set to lifts only, the search finding a gate by its name, the gate's card
# and the route preview it opens with a route through a lift, guidance started from the preview,
# the navigation screen showing the instructions as the traveller walks and speaking them into
# guidance.wav up to the final one, its arrival alert confirmed and guidance back on the preview, the
# traveller arriving at the gate, the kit's fixes reaching the module's location service on T1's
# levels, the host's position dictionary printed once a second, the kit scored loosely, the window
# drawn to PNG files at each step and the map alone beside them, exit 0.
# Usage: demo_product.sh <palvexa-demo> <output folder>
set -euo pipefail
demo="$1"
out="$2"
rm -rf "$out"

fail() { echo "FAIL: $*"; exit 1; }
is_png() { [[ -f "$1" && "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]]; }

output="$("$demo" --out "$out" --seconds 90)" || fail "exit status $?: $output"
grep -q '^3\. IndoorMapViewController pushed in a window, loadAirport(icao: "TEST"): downloaded .*, opened and drawn' <<<"$output" ||
  fail "airport not drawn: $output"
grep -q "^4\. the reduced-mobility option set on the options screen: stored value 1 (lifts only)" <<<"$output" ||
  fail "lifts only not chosen: $output"
grep -q '^5\. the search: ".*" typed, [0-9]* rows, the gate picked and handed to the map screen' <<<"$output" ||
  fail "the gate not found by the search: $output"
grep -q '^6\. the gate'"'"'s card: ".*", .*, the walk [0-9]' <<<"$output" || fail "no card for the gate: $output"
grep -q '^7\. the route preview from the card: ' <<<"$output" || fail "no route preview: $output"
grep -q "^   instruction: Go up the lift\|^   instruction: Go down the lift" <<<"$output" || fail "no lift on the route: $output"
grep -q '^8\. "Start" on the route preview: the navigation screen pushed, guidance started' <<<"$output" ||
  fail "guidance not started: $output"
# One line a second, in order, also while the traveller taps through the screens.
seconds="$(sed -n 's/^t=\([0-9]*\) s host position .*, user position .*/\1/p' <<<"$output" | tr '\n' ' ')"
[[ "$seconds" == "$(seq -s ' ' 1 90) " ]] || fail "position lines for the seconds $seconds: $output"
grep -q "^the walk: [0-9]* legs along the lifts-only route from T1's entrance to " <<<"$output" ||
  fail "the walk does not follow the route: $output"
# Each instruction as it is shown along the walk, with its picture; the final one spoken.
[[ "$(grep -c '^   shown: ' <<<"$output")" -ge 2 ]] || fail "instructions not shown along the walk: $output"
while read -r picture; do
  is_png "$picture" || fail "no picture $picture for a step shown"
  is_png "${picture%.png}-map.png" || fail "no map picture beside $picture"
done < <(sed -n 's/^   shown: .*: \(\/.*\.png\)$/\1/p' <<<"$output")
grep -q "^   spoken: You will reach your destination$" <<<"$output" || fail "the final instruction not spoken: $output"
grep -q '^   the navigation screen'"'"'s alert "Finish": .*, its button tapped' <<<"$output" ||
  fail "the route did not finish: $output"
grep -q "^   after guidance the route preview is on top" <<<"$output" || fail "guidance did not return to the preview: $output"
grep -q "^the route: .*, through a lift; guidance started, [1-9][0-9]* instructions shown, [1-9][0-9]* spoken, the route finished" <<<"$output" ||
  fail "no guidance summary: $output"
[[ "$(head -c 4 "$out/guidance.wav")" == "RIFF" && "$(stat -c %s "$out/guidance.wav")" -gt 20000 ]] ||
  fail "guidance.wav holds no speech"
grep -q 'user position {.*"buildingID":1,"floorLevel":10[0-9],.*"isIndoor":true' <<<"$output" ||
  fail "no indoor position on T1's levels: $output"
grep -Eq "^summary: .*indoors, [0-9]+ s on level 10[0-9], [0-9]+ s on level 10[0-9]" <<<"$output" ||
  fail "the kit never placed the traveller on another floor: $output"
grep -q "^arrival at the gate: yes" <<<"$output" || fail "no arrival: $output"
median="$(sed -n "s/^the kit's median error: \([0-9.]*\) m.*/\1/p" <<<"$output")"
[[ -n "$median" ]] || fail "nothing scored: $output"
awk -v m="$median" 'BEGIN { exit !(m < 8.0) }' || fail "median error $median m"
# The pictures are numbered in the order they were drawn.
for picture in airport-drawn prm-lifts-only search-results gate-chosen gate-card route-preview \
  guidance-started route-finished after-guidance walk-0020s walk-0040s walk-0060s walk-0080s; do
  file="$(find "$out" -name "[0-9][0-9][0-9]-$picture.png" | head -n 1)"
  is_png "$file" || fail "no picture $picture.png"
  grep -q "files written: .*$(basename "$file")" <<<"$output" || fail "$picture.png not in the summary: $output"
done
for picture in airport-drawn gate-card route-preview guidance-started walk-0020s; do
  is_png "$(find "$out" -name "[0-9][0-9][0-9]-$picture-map.png" | head -n 1)" || fail "no map picture $picture-map.png"
done
written="$(sed -n 's/^files written: .*(the voice), \(.*\) (the window.*/\1/p' <<<"$output" | tr -d ',')"
numbers="$(tr ' ' '\n' <<<"$written" | cut -c1-3)"
[[ "$numbers" == "$(sort <<<"$numbers")" ]] || fail "pictures not named in time order: $written"
# Figures to the centimetre, and nothing said about the layout on the error stream.
grep -Eq "^the kit's median error: [0-9]+\.[0-9]{2} m over" <<<"$output" || fail "the median error not in centimetres: $output"
[[ "$(tail -c 1 "$out/engine-output.txt" | od -An -c | tr -d ' ')" == '\n' ]] || fail "engine-output.txt ends without a line end"
# The walk's length is the product run's own, within 10 s to an hour.
# The language is one of the product's four, for the product run.
for wrong in "--kit-only --seconds 20" "--recording walk.jsonl --seconds 20" "--seconds 5" "--seconds 3601" "--seconds 1x" \
  "--language fr" "--language" "--kit-only --language es"; do
  status=0
  # shellcheck disable=SC2086
  "$demo" $wrong >/dev/null 2>&1 || status=$?
  [[ "$status" == 2 ]] || fail "'$wrong' gave status $status"
done
echo "demo product run: ok"
