#!/usr/bin/env bash
# Shoots every screen of the game as a player sees it, on the desktop build
# (SDL's offscreen driver) and on the web build (Chromium), at phone sizes
# from 360 x 800 to 390 x 844, a 768 x 1024 tablet, 540 x 960 and
# 1080 x 1920, each from its own script in tools/screens/scripts, and puts
# each backend's and size's shots on one contact sheet:
#   tools/screens/shoot.sh [--build DIR] [--out DIR] [--seed N] [--only desktop|web] [SCREEN...]
# (DIR: build/default; out: /tmp/screens-DATE; seed 1; every screen). Writes
# OUT/{desktop,web}/WxH/SCREEN.png and OUT/sheet-BACKEND-SIZE.png.
# A screen whose run fails, that writes no picture, or whose output lacks one
# of its script's "# expect: TEXT" lines is named and makes the status 1.
set -uo pipefail

kHere="$(cd "$(dirname "$0")" && pwd)"
kRoot="$(cd "$kHere/../.." && pwd)"
readonly kHere kRoot
readonly kScripts="$kHere/scripts"
# The web pass shoots the same sizes (tools/screens/browser.mjs).
readonly kSizes=(390x844 412x915 360x800 768x1024 540x960 1080x1920)
# The long matches draw every frame in software; with the web pass beside
# them, a few at once is the machine's share.
readonly kJobsAtOnce=4
readonly kAllScreens=(home howto online online_code match push goal pause win_after_win win_after_loss exit_home exit_match local housead)

build="$kRoot/build/default"
out="/tmp/screens-$(date +%Y-%m-%d)"
seed=1
only=""
screens=()

print_usage() {
    echo "usage: $0 [--build DIR] [--out DIR] [--seed N] [--only desktop|web] [SCREEN...]"
    echo "screens: ${kAllScreens[*]}"
}

# After a refusal: the usage on standard error, status 2.
usage() {
    print_usage >&2
    exit 2
}

read_arguments() {
    while (($# > 0)); do
        case "$1" in
            --build) build="${2:?--build needs a folder}"; shift 2 ;;
            --out) out="${2:?--out needs a folder}"; shift 2 ;;
            --seed) seed="${2:?--seed needs a number}"; shift 2 ;;
            --only) only="${2:?--only needs desktop or web}"; shift 2 ;;
            -h | --help) print_usage; exit 0 ;;
            -*) echo "shoot.sh: unknown flag $1" >&2; usage ;;
            *) screens+=("$1"); shift ;;
        esac
    done
    ((${#screens[@]} > 0)) || screens=("${kAllScreens[@]}")
    for screen in "${screens[@]}"; do
        [[ -f "$kScripts/$screen.txt" ]] || { echo "shoot.sh: no script for the screen \"$screen\"" >&2; usage; }
    done
    [[ -z "$only" || "$only" == desktop || "$only" == web ]] || usage
    [[ "$seed" =~ ^[0-9]+$ ]] || { echo "shoot.sh: --seed takes a whole number, not \"$seed\"" >&2; exit 2; }
}

# One desktop shot: its own data folder, so no stored setting of an earlier
# run (the how-to card seen, the counts) changes what is drawn.
shoot_desktop_one() {
    local size="$1" screen="$2"
    local script="$kScripts/$screen.txt" picture="$out/desktop/$size/$screen.png"
    local data log
    data="$(mktemp -d)"
    log="$data/run.log"
    rm -f "$picture"
    SDL_VIDEODRIVER=offscreen "$build/kelvora" --size "$size" --seed "$seed" --data-dir "$data" \
        --script "$script" --screenshot "$picture" >"$log" 2>&1
    local status=$?
    local problem=""
    if ((status != 0)); then
        problem="the game ended with status $status: $(grep -v '^state ' "$log" | tail -n 1)"
    elif [[ ! -s "$picture" ]]; then
        problem="no picture was written"
    else
        problem="$(missing_expectations "$script" "$log")"
    fi
    rm -rf "$data"
    [[ -z "$problem" ]] || { echo "desktop $size $screen: $problem" >&2; return 1; }
}

missing_expectations() {
    local script="$1" log="$2" expected
    while IFS= read -r expected; do
        grep -qF -- "$expected" "$log" || echo -n "the screen was not reached: no $expected; "
    done < <(sed -n 's/^# *expect: *//p' "$script")
}

# The larger size first: its long matches take longest, and would otherwise
# start last.
desktop_jobs() {
    local size screen
    local i
    for ((i = ${#kSizes[@]} - 1; i >= 0; --i)); do
        size="${kSizes[i]}"
        for screen in "${screens[@]}"; do printf '%s %s\n' "$size" "$screen"; done
    done
}

shoot_desktop() {
    [[ -x "$build/kelvora" ]] || { echo "shoot.sh: no $build/kelvora: build the default preset first" >&2; return 1; }
    local size
    for size in "${kSizes[@]}"; do mkdir -p "$out/desktop/$size"; done
    export -f shoot_desktop_one missing_expectations
    export build out seed kScripts
    # shellcheck disable=SC2016 # the inner shell expands its own arguments
    desktop_jobs | xargs -P "$kJobsAtOnce" -L 1 bash -c 'shoot_desktop_one "$0" "$1"'
}

shoot_web() {
    node "$kHere/browser.mjs" shoot "$build/web/site" "$kScripts" "$out/web" "$seed" "${screens[@]}"
}

contact_sheets() {
    local backend size
    for backend in desktop web; do
        [[ -z "$only" || "$only" == "$backend" ]] || continue
        for size in "${kSizes[@]}"; do
            node "$kHere/browser.mjs" sheet "$out/$backend/$size" "$backend $size (seed $seed)" \
                "$out/sheet-$backend-$size.png" "${screens[@]}" || return 1
        done
    done
}

main() {
    read_arguments "$@"
    mkdir -p "$out" || exit 1
    local failed=0 started=$SECONDS
    if [[ -z "$only" || "$only" == desktop ]]; then
        shoot_desktop &
        local desktop=$!
    fi
    if [[ -z "$only" || "$only" == web ]]; then shoot_web || failed=1; fi
    if [[ -n "${desktop:-}" ]]; then wait "$desktop" || failed=1; fi
    contact_sheets || failed=1
    echo "shoot.sh: pictures in $out ($((SECONDS - started)) s)"
    ((failed == 0)) || { echo "shoot.sh: some screens were not shot (above)" >&2; exit 1; }
}

main "$@"
