#!/usr/bin/env bash
# Every command and script answers --help and -h with its usage on standard output (what it does, an
# example), exit 0, and refuses an unknown option with exit 2; either way it writes nothing in the
# folder it runs in and runs no package manager and no build (stand-ins on PATH tell if one ran).
# The scripts' run keeps its list of the demo's options in step with the demo's usage.
# Usage: answers_help.sh <scratch base> <source root> <palvexa-demo> <command>...
set -euo pipefail
base="$1"
source_root="$2"
demo="$3"
shift 3
mkdir -p "$base"
work="$(mktemp -d "$base/help-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/here" "$work/bin"
for tool in apt-get sudo dpkg-query cmake ninja ctest; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/ran"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Runs one command line in the empty folder; sets status, out and err.
run() {
  status=0
  (cd "$work/here" && PATH="$work/bin:$PATH" "$@" </dev/null >"$work/out" 2>"$work/err") || status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
  local left
  left="$(find "$work/here" -mindepth 1 | head -n 5)"
  [[ -z "$left" ]] || fail "'$*' wrote $left"
  rm -rf "$work/here" && mkdir "$work/here"
  if [[ -f "$work/ran" ]]; then
    fail "'$*' ran $(cat "$work/ran")"
    rm -f "$work/ran"
  fi
}

commands=("$@" "$source_root/scripts/build" "$source_root/scripts/test" "$source_root/scripts/run"
  "$source_root/scripts/setup" "$source_root/scripts/fuzz" "$source_root/scripts/graph"
  "$source_root/scripts/check-format" "$source_root/scripts/bench-layout" "$source_root/.ci/run")
for command in "${commands[@]}"; do
  name="$(basename "$command")"
  for help in --help -h; do
    run "$command" "$help"
    [[ "$status" == 0 ]] || fail "$name $help: exit $status: $err"
    grep -q "^usage: " <<<"$out" || fail "$name $help: no usage line on standard output: $out"
    grep -q "^example: " <<<"$out" || fail "$name $help: no example: $out"
    [[ "$(wc -l <<<"$out")" -ge 4 ]] || fail "$name $help: a bare usage line: $out"
  done
  run "$command" --no-such-option
  [[ "$status" == 2 ]] || fail "$name --no-such-option: exit $status"
  grep -q "unknown option: --no-such-option" <<<"$err" || fail "$name --no-such-option: not said: $err"
  grep -q "^usage: " <<<"$err" || fail "$name --no-such-option: no usage on standard error: $err"
  [[ -z "$out" ]] || fail "$name --no-such-option: wrote on standard output: $out"
done

# scripts/run refuses what the demo would, before building: every option the demo names is in its lists.
run "$demo" --help
known="$(grep -E '^(flags|valued)=' "$source_root/scripts/run")"
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$out" | sort -u); do
  [[ "$option" == "--help" ]] && continue
  grep -q -- "$option\b" <<<"$known" || fail "scripts/run does not know the demo's option $option"
done

if [[ "$failures" -gt 0 ]]; then
  echo "$failures failures"
  exit 1
fi
echo "help: ${#commands[@]} commands answer --help and -h and refuse an unknown option"
