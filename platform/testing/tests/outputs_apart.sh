#!/usr/bin/env bash
# Runs every test program whole in two rounds, one after the other, each round's outputs under a folder
# of its own (PALVEXA_TEST_OUTPUTS) but with the same temporary, home and working folders. A file both
# rounds wrote outside their own outputs is a fixed path: a test case's process and its program's
# shuffled run (or two programs) would write it at once under ctest -j. Fails naming each.
# Usage: outputs_apart.sh <build folder> <programs list: "name executable working-folder" lines>
# PALVEXA_OUTPUTS_CHECK_JOBS programs run at once in a round (default 4).
set -euo pipefail
build="$1"
list="$2"
jobs="${PALVEXA_OUTPUTS_CHECK_JOBS:-4}"
mkdir -p "$build/test-scratch"
work="$(mktemp -d "$build/test-scratch/outputs-apart-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/shared/tmp" "$work/shared/home"

# Files written since the marker, outside this check's own folder, ctest's logs and the build tool's.
written_since() {
  {
    find "$build" \( -path "$work" -o -path "$build/Testing" -o -name ".ninja_*" \) -prune -o -type f -newer "$1" -print
    find "$work/shared" -type f -newer "$1" -print
  } | sort
}

round() {
  local name="$1"
  touch "$work/$name.start"
  while read -r program executable folder; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    (
      cd "$folder"
      PALVEXA_TEST_OUTPUTS="$work/$name" TMPDIR="$work/shared/tmp" HOME="$work/shared/home" XDG_DATA_HOME="" \
        "$executable" >"$work/$name-$program.log" 2>&1 || echo "$program" >>"$work/$name.failed"
    ) &
  done <"$list"
  wait
  written_since "$work/$name.start" >"$work/$name.written"
}

round first
round second
shared="$(comm -12 "$work/first.written" "$work/second.written")"
if [[ -f "$work/first.failed" || -f "$work/second.failed" ]]; then
  echo "note: programs with failing tests in a round (the tests themselves report them):" \
    $(sort -u "$work"/*.failed)
fi
if [[ -n "$shared" ]]; then
  echo "FAIL: both rounds wrote these paths; give each test process its own (picturesFolder, soundsFolder,"
  echo "ScratchFolder or the process's temporary folder):"
  sed 's/^/  /' <<<"$shared"
  exit 1
fi
echo "outputs apart: $(wc -l <"$list") programs run twice, no path written by both rounds"
