#!/usr/bin/env bash
# Every program and script of ours with a command line answers --help and -h
# with its usage on standard output and status 0, and refuses an option it
# does not know with a message on standard error and status 2. Neither
# writes anything: each runs in an empty folder that must stay empty.
#
#   tool_options_test.sh SOURCE_DIR PROGRAM...   (the built programs' paths)
set -uo pipefail

source=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "tool options: $*" >&2
  failures=$((failures + 1))
}

# Runs the command in a fresh empty folder; sets status, out and err.
run_in_empty() {
  rm -rf "$tmp/work" && mkdir "$tmp/work"
  (cd "$tmp/work" && "$@" >"$tmp/out" 2>"$tmp/err")
  status=$?
  out=$(cat "$tmp/out")
  err=$(cat "$tmp/err")
  written=$(ls -A "$tmp/work")
}

check() {
  local name=$1
  shift
  for help in --help -h; do
    run_in_empty "$@" "$help"
    [ "$status" -eq 0 ] || fail "$name $help: status $status, not 0: $err"
    grep -qi '^usage' <<<"$out" || fail "$name $help: no usage on standard output: $out"
    [ -z "$err" ] || fail "$name $help: wrote to standard error: $err"
    [ -z "$written" ] || fail "$name $help: wrote $written"
  done
  run_in_empty "$@" --no-such-option
  [ "$status" -eq 2 ] || fail "$name --no-such-option: status $status, not 2"
  grep -q -- '--no-such-option' <<<"$err" || fail "$name --no-such-option: the message does not name it: $err"
  [ -z "$out" ] || fail "$name --no-such-option: wrote to standard output: $out"
  [ -z "$written" ] || fail "$name --no-such-option: wrote $written"
}

for program in "$@"; do check "$(basename "$program")" "$program"; done
for script in tools/setup.sh tools/fuzz.sh tools/soak.sh tools/screens/shoot.sh bench/startup_figures.sh bench/idle_match.sh bench/relay_load.sh; do
  check "$script" "$source/$script"
done
if command -v node >/dev/null 2>&1; then
  for script in web/serve.mjs bench/web_bench.mjs; do check "$script" node "$source/$script"; done
else
  echo "tool options: no node, so web/serve.mjs and bench/web_bench.mjs are not checked"
fi

[ "$failures" -eq 0 ] || exit 1
echo "tool options: every tool answers --help and -h and refuses an unknown option"
