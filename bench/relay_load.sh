#!/usr/bin/env bash
# The relay's load figures, not a test: starts one relay (or two, each
# room's players split across them) on loopback and runs kelvora_relay_load
# against it: N rooms of two bots playing a match's traffic for a fixed time.
# Prints the messages a second, the forward latency p50/p99/max, and each
# relay's CPU, peak memory and memory a room.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/relay_load.sh [OPTIONS] [-- RELAY_FLAG...]
Starts BUILD/kelvora-relay (one, or two with --relays 2) on free loopback ports and plays rooms of two bots
against it with BUILD/kelvora_relay_load. Flags after -- go to every relay (for example --nats URL).
  --build DIR    the build with both programs (default build/release)
  --rooms N      rooms of two bots (default 1000)
  --seconds S    measured play time (default 30)
  --relays 1|2   relay processes; with 2 each room's players are on different ones (default 1)
  --threads T    the bench's own threads (default 2)
  -h, --help     this text
TEXT
}
tool_name=relay_load tool_command=bench/relay_load.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
rooms=1000 seconds=30 relays=1 threads=2
relay_flags=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --build) build=${2:?}; shift 2 ;;
    --rooms) rooms=${2:?}; shift 2 ;;
    --seconds) seconds=${2:?}; shift 2 ;;
    --relays) relays=${2:?}; shift 2 ;;
    --threads) threads=${2:?}; shift 2 ;;
    --) shift; relay_flags=("$@"); break ;;
    *) refuse "unknown option $1" ;;
  esac
done
case "$relays" in 1 | 2) ;; *) refuse "--relays takes 1 or 2, not $relays" ;; esac
for program in kelvora-relay kelvora_relay_load; do
  [ -x "$build/$program" ] || { echo "relay_load: no $build/$program: build it first (cmake --build --preset release)" >&2; exit 1; }
done

# Two sockets a room in the bench and one in a relay.
ulimit -n "$(ulimit -Hn)"
work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

urls=() load_args=()
for ((i = 1; i <= relays; i++)); do
  # Every bot comes from 127.0.0.1: the per-address limit is for the internet.
  "$build/kelvora-relay" --port 0 --max-connections-per-address $((rooms * 2 + 8)) "${relay_flags[@]}" \
    >"$work/relay$i.out" 2>"$work/relay$i.log" &
  pids+=($!)
  for _ in $(seq 100); do
    grep -qs listening "$work/relay$i.out" && break
    sleep 0.1
  done
  url=$(grep -o 'ws://[^ ]*' "$work/relay$i.out" || true)
  [ -n "$url" ] || { echo "relay_load: relay $i did not start:" >&2; cat "$work/relay$i.log" >&2; exit 1; }
  load_args+=(--url "$url" --relay-pid "${pids[-1]}")
done
"$build/kelvora_relay_load" "${load_args[@]}" --rooms "$rooms" --seconds "$seconds" --threads "$threads"
