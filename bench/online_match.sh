#!/usr/bin/env bash
# The online match's figures, not a test: two headless games play one match
# through the relay on loopback, the relay holding each message to a game for
# a round trip's time (0, 50 and 150 ms). Prints for each the input delay the
# relay chose, the match's frames and wall time, and the bytes each game sent
# and received; then the time a rejoining game needs to replay a 3-minute
# match from its first frame (the same frames run headless, as fast as the
# machine allows).
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/online_match.sh [BUILD]
Plays online matches between two headless games through BUILD/kelvora-relay (default build/release) at
round trips of 0, 50 and 150 ms, and prints the input delay, the wall time and the bytes of each, then
the catch-up time of a 3-minute match.
  -h, --help  this text
TEXT
}
tool_name=online_match tool_command=bench/online_match.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -le 1 ] || refuse "at most 1 argument, not $#"
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
kelvora=$build/kelvora
relay_program=$build/kelvora-relay
for program in "$kelvora" "$relay_program"; do
  [ -x "$program" ] || { echo "online_match: no $program: build it first (cmake --build --preset release)" >&2; exit 1; }
done

readonly kMatchFrames=10800  # three minutes at 60 frames a second
readonly kTapEvery=24
work=$(mktemp -d)
relay_pid=
cleanup() {
  [ -z "$relay_pid" ] || kill "$relay_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Taps on the player's own lanes, `first` lane first, for longer than any
# match lasts (a player's own taps stop at the match's end).
readonly kTapFrames=$((kMatchFrames * 5))
taps() {
  local first=$1 step=$2 lane i
  for ((i = 0; i < kTapFrames / kTapEvery; i++)); do
    lane=$(((first + i * step) % 5))
    printf 'lane %d\nframes %d\n' "$lane" $((kTapEvery - 1))
  done
  printf 'run over\nstate\n'
}
field() { grep -o "\"$1\":[^,}]*" <<<"$2" | head -1 | cut -d: -f2-; }

# Starts the relay in this shell (so the pid is ours) and sets relay_url.
start_relay() {
  "$relay_program" --port 0 --test-delay-ms "$1-$1" >"$work/relay.out" 2>&1 &
  relay_pid=$!
  local _
  for _ in $(seq 100); do
    grep -q 'listening on' "$work/relay.out" 2>/dev/null && break
    sleep 0.05
  done
  relay_url=$(sed -n 's/^relay: listening on //p' "$work/relay.out")
  [ -n "$relay_url" ] || { echo "online_match: the relay did not start" >&2; exit 1; }
}

for rtt in 0 50 150; do
  start_relay "$rtt"
  url=$relay_url
  { printf 'state\n'; taps 0 2; } >"$work/one.txt"
  { printf 'frames %d\n' $((kTapEvery / 2)); taps 1 3; } >"$work/two.txt"
  rm -rf "$work/d1" "$work/d2"
  began=$(date +%s.%N)
  "$kelvora" --headless --relay "$url" --create --data-dir "$work/d1" --script "$work/one.txt" >"$work/one.out" 2>&1 &
  one=$!
  code=
  for _ in $(seq 200); do
    code=$(sed -n 's/^room //p' "$work/one.out" | head -1)
    [ -n "$code" ] && break
    sleep 0.05
  done
  [ -n "$code" ] || { echo "online_match: no room code" >&2; cat "$work/one.out" >&2; exit 1; }
  "$kelvora" --headless --relay "$url" --join "$code" --data-dir "$work/d2" --script "$work/two.txt" >"$work/two.out" 2>&1
  wait "$one"
  ended=$(date +%s.%N)
  kill "$relay_pid"
  wait "$relay_pid" 2>/dev/null || true
  relay_pid=
  chosen=$(grep '^state ' "$work/one.out" | head -1 | grep -o '"delay":[0-9]*' | cut -d: -f2)
  a=$(grep '^state ' "$work/one.out" | tail -1 | grep -o '"online":{[^}]*}[^}]*}')
  b=$(grep '^state ' "$work/two.out" | tail -1 | grep -o '"online":{[^}]*}[^}]*}')
  printf 'round trip %3d ms: delay %s frames (at the end %s), match over at frame %s (%s / %s) in %.1f s; bytes sent/received: side 1 %s/%s, side 2 %s/%s\n' \
    "$rtt" "$chosen" "$(field delay "$a")" "$(field frame "$a")" "$(field result "$a")" "$(field result "$b")" \
    "$(awk -v a="$began" -v b="$ended" 'BEGIN { print b - a }')" "$(field sent "$a")" "$(field received "$a")" "$(field sent "$b")" \
    "$(field received "$b")"
done

# A rejoin replays the match from frame 0 as fast as the game runs frames:
# the same 3 minutes of a busy two-player match, headless, timed.
{
  printf 'frames 1\nclick LocalBtnClick\n'
  for ((i = 0; i < kMatchFrames / kTapEvery; i++)); do
    printf 'lane 1 %d\nframes %d\nlane 2 %d\nframes %d\n' $(((i * 2) % 5)) $((kTapEvery / 2 - 1)) \
      $(((i * 3 + 1) % 5)) $((kTapEvery / 2 - 1))
  done
} >"$work/replay.txt"
TIMEFORMAT='%R'
seconds=$({ time "$kelvora" --headless --data-dir "$work/d3" --script "$work/replay.txt" >/dev/null 2>&1; } 2>&1)
printf 'catch-up of a 3-minute match (%d frames, scene loading included): %s s\n' "$kMatchFrames" "$seconds"
