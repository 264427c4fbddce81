#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with Clang and runs each for SECONDS
# (default 15), seeded with the committed files that target reads: scenes,
# configurations, scripts, settings, protocol messages and scripts of relay
# clients. The corpus grows in build/fuzz/corpus from one run to the next.
# A finding is written to build/fuzz/findings/ and makes the script end with
# status 1 after every target has run.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]    targets: SceneLoader GameConfig ScriptParser ScriptRun SettingsStore
#                                          Protocol RelayCore
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(SceneLoader GameConfig ScriptParser ScriptRun SettingsStore Protocol RelayCore)
usage() {
  echo "usage: tools/fuzz.sh [SECONDS] [TARGET...]"
  echo "Builds the libFuzzer targets with Clang into build/fuzz and runs each TARGET (default: all) for SECONDS"
  echo "(default 15); a finding goes to build/fuzz/findings/ and makes the status 1."
  echo "targets: ${all_targets[*]}"
  echo "  -h, --help  this text"
}
tool_name=fuzz tool_command=tools/fuzz.sh
source tools/common/command_line.sh
answer_help_or_refuse "$@"
seconds=${1:-15}
shift || true
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || refuse "SECONDS is a whole number above 0, not $seconds"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $target "* ]] || refuse "no fuzz target $target"
done
build=build/fuzz

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVORA_FUZZ=ON -DKELVORA_BUILD_TESTS=OFF -DKELVORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 4 --target "${targets[@]/#/kelvora_fuzz_}"

seeds_of() {
  case "$1" in
    SceneLoader) echo assets/scene.json tests/app/fixtures/scene.json tests/scene/fixtures/*.json ;;
    GameConfig) echo assets/config.json tests/app/fixtures/config.json ;;
    ScriptParser | ScriptRun) echo bench/*.txt fuzz/seeds/script/* ;;
    SettingsStore) echo fuzz/seeds/settings/* ;;
    Protocol) echo fuzz/seeds/protocol/* ;;
    RelayCore) echo fuzz/seeds/relay/* ;;
  esac
}

# What a target needs beyond the common options: the settings target's
# inputs reach past the store's 1 MB limit from the start.
options_of() {
  case "$1" in
    SettingsStore) echo -max_len=$((1024 * 1024 + 4096)) -len_control=0 ;;
  esac
}

# The settings fuzzer writes its files in memory where it can: the store
# syncs every write to the disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
mkdir -p "$build/findings"
failed=()
for target in "${targets[@]}"; do
  seeds="$build/seeds/$target"
  corpus="$build/corpus/$target"
  rm -rf "$seeds" && mkdir -p "$seeds" "$corpus"
  # Named by their path: several are called scene.json.
  for seed in $(seeds_of "$target"); do cp "$seed" "$seeds/${seed//\//_}"; done
  echo "== fuzz $target for ${seconds}s"
  # shellcheck disable=SC2046 # the options are words
  if ! "$build/fuzz/kelvora_fuzz_$target" $(options_of "$target") -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/findings/$target-" "$corpus" "$seeds" \
      >"$build/$target.log" 2>&1; then
    failed+=("$target")
    tail -n 40 "$build/$target.log"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$target.log" | tr '\n' ' '
  echo
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (see $build/findings/)" >&2
  exit 1
fi
echo "fuzz: no findings"
