#!/usr/bin/env bash
# The cost of finding components and services, not a test: the physics step
# and the busy frame of 1,000 walkers (bench/PhysicsBench.cpp,
# bench/FrameBench.cpp) and the game's own busy match frame
# (bench/RenderBench.cpp), run by this build's benchmark and by one built
# from an earlier commit, taking turns, and printed side by side.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/lookup_figures.sh BEFORE_BENCH [ROUNDS]
Runs the physics step, the busy frame of 1,000 walkers and the busy match frame with BEFORE_BENCH (a
kelvora_bench built from the commit to compare with) and build/release/bench/kelvora_bench in turn, ROUNDS
times each (default 5), and prints the median CPU time of each, before and after.
  -h, --help  this text
TEXT
}
tool_name=lookup_figures tool_command=bench/lookup_figures.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -ge 1 ] && [ $# -le 2 ] || refuse "one or 2 arguments, not $#"
before=$1
rounds=${2:-5}
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || refuse "ROUNDS is a whole number above 0, not $rounds"
root=$(cd "$(dirname "$0")/.." && pwd)
after=$root/build/release/bench/kelvora_bench
for bench in "$before" "$after"; do
  [ -x "$bench" ] || { echo "lookup_figures: no benchmark $bench: build the release preset first" >&2; exit 1; }
done
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
names=(PhysicsStep/1000 BM_BusyFrame/1000 BM_BusyMatchFrame)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One run of one benchmark (each alone: their counters differ, which the
# CSV report refuses): a "name cpu_time unit" line.
run() {
  "$1" --benchmark_filter="^$2\$" --benchmark_format=csv 2>/dev/null |
    awk -F, '/^"/ {gsub(/"/, "", $1); print $1, $4, $5}'
}
for _ in $(seq "$rounds"); do
  for name in "${names[@]}"; do
    run "$before" "$name" >>"$work/before"
    run "$after" "$name" >>"$work/after"
  done
done

median_of() {
  awk -v name="$1" '$1 == name {print $2}' "$2" | sort -n |
    awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}
echo "component and service lookup, CPU time per iteration, median of $rounds runs taking turns"
printf '%-22s %12s %12s %8s\n' "" "before" "after" "after/before"
for name in "${names[@]}"; do
  unit=$(awk -v name="$name" '$1 == name {print $3; exit}' "$work/after")
  b=$(median_of "$name" "$work/before")
  a=$(median_of "$name" "$work/after")
  awk -v n="$name" -v b="$b" -v a="$a" -v u="$unit" 'BEGIN {printf "%-22s %9.1f %s %9.1f %s %8.2f\n", n, b, u, a, u, a / b}'
done
