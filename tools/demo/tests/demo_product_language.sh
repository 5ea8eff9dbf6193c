#!/usr/bin/env bash
# The product run in Spanish: the screens draw Spanish texts (the pictures are checked by eye; the
# run prints what the screens show), the navigation screen speaks its instructions with the Spanish
# voice into guidance.wav, and the utterance log beside it names the language of each utterance.
# Usage: demo_product_language.sh <palvexa-demo> <output folder>
set -euo pipefail
demo="$1"
out="$2"
rm -rf "$out"

fail() { echo "FAIL: $*"; exit 1; }

output="$("$demo" --out "$out" --seconds 90 --language es)" || fail "exit status $?: $output"
grep -q "^the traveller's language: es$" <<<"$output" || fail "not run in Spanish: $output"
grep -q "^   instruction: Toma el ascensor y \(sube\|baja\)" <<<"$output" || fail "the route's steps not in Spanish: $output"
grep -q "^   spoken: Llegarás a tu destino$" <<<"$output" || fail "the final instruction not spoken in Spanish: $output"
grep -q "^the voice spoke in: es$" <<<"$output" || fail "the voice was not the Spanish one: $output"
grep -q "^the voice spoke in: en$" <<<"$output" && fail "an utterance in the English voice: $output"
[[ "$(head -c 4 "$out/guidance.wav")" == "RIFF" && "$(stat -c %s "$out/guidance.wav")" -gt 20000 ]] ||
  fail "guidance.wav holds no speech"
utterances="$out/guidance-utterances.txt"
[[ -s "$utterances" ]] || fail "no utterance log"
if grep -qv "^es: " "$utterances"; then fail "an utterance not in Spanish: $(cat "$utterances")"; fi
grep -q "^es: Llegarás a tu destino$" "$utterances" || fail "the arrival not in the utterance log"
echo "demo product run in Spanish: ok"
