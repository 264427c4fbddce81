#!/usr/bin/env bash
# The computer levels' figures, not a test: seeded headless matches between
# levels (and the soak's bot), each pairing played with either level on
# side 1, by BUILD/kelvora --headless --matches N --versus A:B. Prints, for
# every seating, how often side 1 won and the median match length in game
# time, then each level pair over both seatings, and how long Hard's matches
# last beside Easy's against the same opponent.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/computer_levels.sh [BUILD] [MATCHES]
Plays MATCHES (default 200) seeded matches for each seating of each level pair with BUILD/kelvora
(default build/release) and prints the win rates and median match lengths.
  -h, --help  this text
TEXT
}
tool_name=computer_levels tool_command=bench/computer_levels.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -le 2 ] || refuse "at most 2 arguments, not $#"
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
matches=${2:-200}
[[ "$matches" =~ ^[1-9][0-9]*$ ]] || refuse "MATCHES is a whole number above 0, not $matches"
kelvora=$build/kelvora
[ -x "$kelvora" ] || { echo "computer_levels: no $kelvora: build it first (cmake --build --preset release)" >&2; exit 1; }

# A seating's matches are played in this many runs side by side, each with
# its own seed; the seeds are the same for every seating.
readonly kRuns=8
# Side 1 first. Every pair in both seatings, and Easy and Hard against the
# same opponents for the lengths.
readonly kSeatings=(
  normal:easy easy:normal
  hard:normal normal:hard
  hard:easy easy:hard
  hard:bot bot:hard
  easy:bot bot:easy
  easy:easy
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  local seating=$1 run=$2 count=$3
  "$kelvora" --headless --matches "$count" --versus "$seating" --seed "$run" --data-dir "$work/data-$seating-$run" \
    >"$work/$seating.$run" 2>"$work/$seating.$run.err" || {
    echo "computer_levels: the runner failed for $seating (seed $run):" >&2
    cat "$work/$seating.$run.err" >&2
    exit 1
  }
}

for seating in "${kSeatings[@]}"; do
  for run in $(seq "$kRuns"); do
    # The matches spread over the runs, the first runs taking the rest.
    count=$((matches / kRuns + (run <= matches % kRuns ? 1 : 0)))
    [ "$count" -gt 0 ] && play "$seating" "$run" "$count" &
  done
done
wait

# One line per match: side 1's level, side 2's, the winner, the seconds.
for seating in "${kSeatings[@]}"; do
  cat "$work/$seating".? | grep '"match"' |
    jq -r '[.player1, .player2, .winner, .seconds] | @tsv'
done >"$work/all"

awk -F'\t' -v matches="$matches" '
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  {
    key = $1 ":" $2
    if (!(key in count)) order[++seatings] = key
    n = ++count[key]
    if ($3 == "Player1") ones[key]++
    length_of[key, n] = $4
  }
  END {
    printf "%-14s %8s %12s %10s\n", "side1:side2", "matches", "side 1 won", "median s"
    for (k = 1; k <= seatings; k++) {
      key = order[k]
      for (i = 1; i <= count[key]; i++) l[i] = length_of[key, i]
      med[key] = median(l, count[key])
      printf "%-14s %8d %11.1f%% %10.0f\n", key, count[key], 100 * ones[key] / count[key], med[key]
    }
    print ""
    printf "%-22s %8s %8s %6s\n", "level pair", "matches", "won", "goal"
    split("normal easy 80 hard normal 70 hard easy 95 hard bot 90", goals, " ")
    for (g = 1; g <= 12; g += 3) {
      a = goals[g]; b = goals[g + 1]
      won = ones[a ":" b] + (count[b ":" a] - ones[b ":" a])
      played = count[a ":" b] + count[b ":" a]
      printf "%-22s %8d %7.1f%% %5d%%\n", a " beats " b, played, 100 * won / played, goals[g + 2]
    }
    print ""
    printf "%-28s %10s %10s %8s\n", "median length against", "hard s", "easy s", "ratio"
    split("easy normal bot", opponents, " ")
    for (o = 1; o <= 3; o++) {
      x = opponents[o]
      hard = x == "bot" ? med["bot:hard"] : med["hard:" x]
      easy = x == "bot" ? med["bot:easy"] : med["easy:" x]
      printf "%-28s %10.0f %10.0f %8.2f\n", x, hard, easy, hard / easy
    }
  }' "$work/all"
