#!/usr/bin/env bash
# The idle match's figures, not a test: a headless match against the computer
# in which side 1 never taps, played by the headless runner with the game's
# own scene. Prints the game time and frame at which the match is over (to
# the frame), who won, and the CPU time of a run that plays the match to its
# end, scene loading included.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/idle_match.sh [BUILD] [SEED]
Plays a headless computer match in which side 1 never taps, with BUILD/kelvora (default build/release)
and SEED (default 1), and prints when it ended in game time, who won, and the CPU time of the run.
  -h, --help  this text
TEXT
}
tool_name=idle_match tool_command=bench/idle_match.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -le 2 ] || refuse "at most 2 arguments, not $#"
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
seed=${2:-1}
[[ "$seed" =~ ^[0-9]+$ ]] || refuse "SEED is a whole number, not $seed"
kelvora=$build/kelvora
[ -x "$kelvora" ] || { echo "idle_match: no $kelvora: build it first (cmake --build --preset release)" >&2; exit 1; }

# The runner's frames are 1/60 s; no match lasts this long.
readonly kFps=60
readonly kLongestSeconds=900
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Starts the match: one frame for the home screen, one for the tap.
readonly kStartFrames=2
start() { printf 'frames 1\nclick ComputerBtnClick\n'; }
play() {
  rm -rf "$work/data"
  "$kelvora" --headless --seed "$seed" --data-dir "$work/data" --script - >"$work/out" 2>"$work/err" || {
    echo "idle_match: the runner failed:" >&2
    cat "$work/err" >&2
    exit 1
  }
}
# The first state line of the match being over, or nothing.
first_over() { grep -m 1 '^state .*"gameOver":true' "$work/out" || true; }
field() { grep -o "\"$1\":[^,}]*" <<<"$2" | head -1 | cut -d: -f2-; }
# A list of strings of the state line, as words.
words() { grep -o "\"$1\":\[[^]]*\]" <<<"$2" | cut -d: -f2- | tr -d '[]"' | tr ',' ' '; }

# A state every second finds the second in which the match ended ...
{ start; for _ in $(seq "$kLongestSeconds"); do printf 'frames %d\nstate\n' "$kFps"; done; } | play
coarse=$(grep '^state ' "$work/out" | grep -n -m 1 '"gameOver":true' | cut -d: -f1 || true)
[ -n "$coarse" ] || { echo "idle_match: the match was not over after $kLongestSeconds s" >&2; exit 1; }
# ... and a state every frame of that second, the frame.
{ start; printf 'frames %d\n' $(((coarse - 1) * kFps)); for _ in $(seq "$kFps"); do printf 'frames 1\nstate\n'; done; } | play
over=$(first_over)
frame=$(field frame "$over")
seconds=$(field time "$over")
read -r -a names <<<"$(words winNames "$over")"
read -r -a results <<<"$(words results "$over")"

# The CPU time of a run that plays exactly the match.
TIMEFORMAT='%U %S'
cpu=$({ time { start; printf 'frames %d\n' $((frame - kStartFrames)); } | play; } 2>&1)
printf 'idle match against the computer, seed %s: over after %.2f s of game time, at frame %s: %s %s, %s %s\n' \
  "$seed" "$seconds" "$frame" "${names[0]}" "${results[0]}" "${names[1]}" "${results[1]}"
awk -v cpu="$cpu" -v frames="$frame" 'BEGIN { split(cpu, t, " "); printf "playing its %d frames took %.2f s of CPU, loading included\n", frames, t[1] + t[2] }'
