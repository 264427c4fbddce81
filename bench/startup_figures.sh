#!/usr/bin/env bash
# Start-up figures of the windowed game, not a test: the time from start to
# the first frame on screen and the peak memory of the bare SDL program
# (tools/baresdl), of the game built without the JVM, and of the game with
# the Java plugin's JVM, all under the same video driver and renderer. The
# bare program draws nothing, so its first frame is only SDL's start; the
# game's own first frame (rasterising the home screen's pictures) is the
# one the JVM must not slow down.
#
#   bench/startup_figures.sh [RUNS] [WxH]
#
# Uses build/release (built with a JDK); the game without the JVM is built
# once into build/release-nojava (the same sources with CMake's JNI search
# switched off). Each figure is the median of RUNS starts (default 9), the
# kinds of start taking turns so that the machine's load falls on all. The
# game plays bench/busy_local_match.txt (long enough for the JVM to start
# and the plugin to be made) in a fresh data folder.
set -euo pipefail

usage() {
  cat <<'TEXT'
usage: bench/startup_figures.sh [RUNS] [WIDTHxHEIGHT]
Prints the median first frame on screen and peak memory, over RUNS starts (default 9) in a window of
WIDTHxHEIGHT (default 540x960), of the bare SDL program, the game without the JVM (its picture cache
cold and warm) and the game with it.
Needs the release preset built, and /usr/bin/time (Debian's package time, which tools/setup.sh installs).
  -h, --help  this text
TEXT
}
tool_name=startup_figures tool_command=bench/startup_figures.sh
source "$(dirname "$0")/../tools/common/command_line.sh"
answer_help_or_refuse "$@"
[ $# -le 2 ] || refuse "at most 2 arguments, not $#"
runs=${1:-9}
size=${2:-540x960}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || refuse "RUNS is a whole number above 0, not $runs"
[[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || refuse "the size is WIDTHxHEIGHT, not $size"
root=$(cd "$(dirname "$0")/.." && pwd)
release=$root/build/release
nojava=$root/build/release-nojava
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export KELVORA_RENDERER=${KELVORA_RENDERER:-software}
# No audio device is needed, and none is waited for.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Checked before anything is built: the peak memory is what it reports.
if [ ! -x /usr/bin/time ]; then
  echo "startup_figures: needs /usr/bin/time: install Debian's package time (tools/setup.sh does)" >&2
  exit 1
fi
if [ ! -x "$release/kelvora" ] || [ ! -x "$release/kelvora_baresdl" ]; then
  echo "startup_figures: build the release preset first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
if ! grep -q 'libjvm\.so' "$release/kelvora"; then
  echo "startup_figures: $release was built without a JDK, so it has no JVM to measure" >&2
  exit 1
fi
cmake -S "$root" -B "$nojava" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON \
  -DKELVORA_BUILD_TESTS=OFF -DKELVORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$nojava" -j 4 --target kelvora >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start: prints "<first frame ms> <peak kB>".
measure() {
  local label=$1
  shift
  rm -rf "$work/data"
  /usr/bin/time -f 'peak %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "startup_figures: $label failed:" >&2
    cat "$work/err" >&2
    exit 1
  }
  local first
  first=$(grep -o 'first frame on screen [0-9.]* ms' "$work/out" | head -1 | awk '{print $5}')
  echo "$first $(awk '/^peak/ {print $2}' "$work/time")"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

script=$root/bench/busy_local_match.txt
warm=$work/warm-cache
# One start of a kind, printed to its own list.
start() {
  local kind=$1
  case $kind in
    bare) measure "$kind" "$release/kelvora_baresdl" 120 "$size" ;;
    cold)
      rm -rf "$work/cold-cache"
      XDG_CACHE_HOME=$work/cold-cache measure "$kind" "$nojava/kelvora" --size "$size" --timings --script "$script" \
        --data-dir "$work/data"
      ;;
    warm) XDG_CACHE_HOME=$warm measure "$kind" "$nojava/kelvora" --size "$size" --timings --script "$script" --data-dir "$work/data" ;;
    jvm) XDG_CACHE_HOME=$warm measure "$kind" "$release/kelvora" --size "$size" --timings --script "$script" --data-dir "$work/data" ;;
  esac >>"$work/$kind"
}
kinds=(bare cold warm jvm)
# Fills the warm cache; not counted.
XDG_CACHE_HOME=$warm measure warm-up "$nojava/kelvora" --size "$size" --timings --script "$script" --data-dir "$work/data" >/dev/null
for kind in "${kinds[@]}"; do : >"$work/$kind"; done
for _ in $(seq "$runs"); do
  for kind in "${kinds[@]}"; do start "$kind"; done
done
declare -A firsts peaks
for kind in "${kinds[@]}"; do
  firsts[$kind]=$(awk '{print $1}' "$work/$kind" | median)
  peaks[$kind]=$(awk '{print $2 / 1024}' "$work/$kind" | median)
done

echo "start-up, $size, SDL_VIDEODRIVER=$SDL_VIDEODRIVER, KELVORA_RENDERER=$KELVORA_RENDERER, median of $runs, interleaved"
printf '%-40s %10s %12s\n' "" "first frame" "peak memory"
printf '%-40s %7.1f ms %9.1f MB\n' "bare SDL program" "${firsts[bare]}" "${peaks[bare]}"
printf '%-40s %7.1f ms %9.1f MB\n' "game without the JVM, picture cache cold" "${firsts[cold]}" "${peaks[cold]}"
printf '%-40s %7.1f ms %9.1f MB\n' "game without the JVM, picture cache warm" "${firsts[warm]}" "${peaks[warm]}"
printf '%-40s %7.1f ms %9.1f MB\n' "game with the JVM, picture cache warm" "${firsts[jvm]}" "${peaks[jvm]}"
awk -v b="${firsts[bare]}" -v c="${firsts[cold]}" -v n="${firsts[warm]}" -v j="${firsts[jvm]}" -v pn="${peaks[warm]}" \
  -v pj="${peaks[jvm]}" -v pb="${peaks[bare]}" 'BEGIN {
  printf "first frame, cache warm: %.1f times the bare program'"'"'s (target at most 10); cache cold: %.1f times\n", n / b, c / b
  printf "first frame with the JVM: %.2f times the game'"'"'s without it (target at most 1.5), %.1f times the bare program'"'"'s\n", j / n, j / b
  printf "peak memory with the JVM: %.1f MB above the game without it (target at most 25), %.1f MB above the bare program\n", pj - pn, pj - pb
}'
