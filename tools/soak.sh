#!/usr/bin/env bash
# The soak: the bot (kelvora --headless --matches) plays every seed from 1 to
# SEEDS in both modes, all runs at once, two a core (each is one thread).
# Prints each run's summary line, the end of the error stream of each run that
# failed (the bot's stop and the state it stopped in, a stuck match, a failure
# logged, a sanitizer's finding), and how many runs passed in how long; status
# 1 when any failed. Each run's lines and error stream stay in BUILD/soak/.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: tools/soak.sh [BUILD] [MATCHES] [SEEDS]
Plays MATCHES matches (default 200) by the bot with BUILD/kelvora (default build/release) for every seed from 1
to SEEDS (default 8) in both modes, all at once, and prints each run's summary and how many runs passed; a run
that failed shows the end of its error stream and makes the status 1. The runs' output stays in BUILD/soak/.
  -h, --help  this text
TEXT
}
tool_name=soak tool_command=tools/soak.sh
source "$(dirname "$0")/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -le 3 ] || refuse "at most 3 arguments, not $#"
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
matches=${2:-200}
seeds=${3:-8}
[[ "$matches" =~ ^[1-9][0-9]*$ ]] || refuse "MATCHES is a whole number above 0, not $matches"
[[ "$seeds" =~ ^[1-9][0-9]*$ ]] || refuse "SEEDS is a whole number above 0, not $seeds"
kelvora=$build/kelvora
[ -x "$kelvora" ] || { echo "soak: no $kelvora: build it first (cmake --build --preset release)" >&2; exit 1; }

out=$build/soak
rm -rf "$out" && mkdir -p "$out"
# One line a run: its mode and seed.
runs() {
  for mode in computer local; do
    for seed in $(seq 1 "$seeds"); do echo "$mode $seed"; done
  done
}
# A run that fails leaves a mark beside its output, so every run is played
# whatever the others do.
runs | xargs -P "$((2 * $(nproc)))" -L 1 sh -c \
  '"$0" --headless --matches "$1" --mode "$3" --seed "$4" >"$2/$3-$4.jsonl" 2>"$2/$3-$4.err" || : >"$2/$3-$4.failed"' \
  "$kelvora" "$matches" "$out"

failed=()
while read -r mode seed; do
  run=$mode-$seed
  tail -n 1 "$out/$run.jsonl"
  [ ! -e "$out/$run.failed" ] || failed+=("$run")
done < <(runs)
for run in "${failed[@]}"; do
  echo "== $run failed; the end of $out/$run.err:"
  tail -n 20 "$out/$run.err"
done
total=$((2 * seeds))
echo "soak: $((total - ${#failed[@]})) of $total runs passed ($matches matches each, seeds 1-$seeds in both modes," \
  "$kelvora) in $SECONDS s"
[ ${#failed[@]} -eq 0 ]
