#!/usr/bin/env bash
# Every test program, run whole with its outputs redirected (PALVEXA_TEST_OUTPUTS) and a temporary
# folder and home of its own, writes nothing elsewhere: a file it wrote in the build folder or the
# home is a fixed path, which a test case's process and its program's shuffled run (or two programs)
# would write at once under ctest -j. The programs that wrote into their temporary folder (those
# without the scratch folder our test main gives) run once more, and a name both runs wrote there is
# a fixed temporary name. Fails naming each path.
# Usage: outputs_apart.sh <build folder> <programs list: "name executable working-folder" lines>
# PALVEXA_JOBS programs run at once (default: the machine's cores; the check runs alone).
set -euo pipefail
build="$1"
list="$2"
jobs="${PALVEXA_JOBS:-$(nproc)}"
mkdir -p "$build/test-scratch"
work="$(mktemp -d "$build/test-scratch/outputs-apart-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# run_round <round> <program lines>: each program whole, its temporary folder and home under the round.
run_round() {
  local round="$1"
  while read -r program executable folder; do
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    mkdir -p "$work/$round/tmp/$program" "$work/$round/home/$program"
    (
      cd "$folder"
      PALVEXA_TEST_OUTPUTS="$work/$round/outputs" TMPDIR="$work/$round/tmp/$program" \
        HOME="$work/$round/home/$program" XDG_DATA_HOME="" "$executable" >"$work/$round/$program.log" 2>&1 ||
        echo "$program" >>"$work/failed"
    ) &
  done <<<"$2"
  wait
}

touch "$work/start"
run_round first "$(cat "$list")"
outside="$(find "$build" \( -path "$work" -o -path "$build/Testing" -o -name ".ninja_*" \) -prune -o \
  -type f -newer "$work/start" -print | sort)"
home="$(find "$work/first/home" -type f | sort)"

# Names in the temporary folder: fixed when the second run writes them again.
again=""
while read -r program executable folder; do
  [[ -n "$(find "$work/first/tmp/$program" -mindepth 1 -print -quit)" ]] && again+="$program $executable $folder"$'\n'
done <"$list"
fixed_tmp=""
if [[ -n "$again" ]]; then
  run_round second "${again%$'\n'}"
  fixed_tmp="$(comm -12 <(cd "$work/first/tmp" && find . -type f | sort) <(cd "$work/second/tmp" && find . -type f | sort))"
fi

if [[ -f "$work/failed" ]]; then
  echo "note: programs with failing tests here (the tests themselves report them): $(sort -u "$work/failed" | xargs)"
fi
shared="$(printf '%s\n' "$outside" "$home" "$fixed_tmp" | sed '/^$/d')"
if [[ -n "$shared" ]]; then
  echo "FAIL: fixed paths that every process of a test writes; give each test process its own (picturesFolder,"
  echo "soundsFolder, ScratchFolder, or a name with the process id in the temporary folder):"
  sed 's/^/  /' <<<"$shared"
  exit 1
fi
echo "outputs apart: $(wc -l <"$list") programs wrote only under their own outputs; $(grep -c . <<<"$again") wrote" \
  "into their temporary folder, with names of their own"
