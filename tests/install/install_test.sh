#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: every file in its usual place,
# the desktop entry and the AppStream metadata valid, the icon in each size,
# and the installed game, moved with its prefix, started from another
# folder: headless, in the offscreen window (with its Java plugin when the
# build has one), and reading its own installed scene.
#
#   install_test.sh BUILD_DIR SOURCE_DIR HAVE_JAVA(ON|OFF)
set -euo pipefail

build=$1
source=$2
have_java=$3
id=org.kelvora.Kelvora
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$tmp/prefix" >"$tmp/install.log" || fail "cmake --install failed: $(cat "$tmp/install.log")"
share=$tmp/prefix/share

for file in bin/kelvora share/kelvora/scene.json share/kelvora/config.json share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$tmp/prefix/$file" ] || fail "$file is not installed"
done
[ -x "$tmp/prefix/bin/kelvora" ] || fail "bin/kelvora cannot be run"
if [ "$have_java" = ON ]; then
  [ -f "$share/kelvora/java/kelvora.jar" ] || fail "the Java plugin's jar is not installed"
fi
for folder in pictures sounds; do
  expected=$(ls "$source/assets/$folder" | wc -l)
  installed=$(ls "$share/kelvora/$folder" | wc -l)
  [ "$expected" -gt 0 ] && [ "$installed" -eq "$expected" ] ||
    fail "share/kelvora/$folder holds $installed files, not the $expected of assets/$folder"
done
# The display face and its licence ship with the game.
for file in Comfortaa-Regular.ttf Comfortaa-Bold.ttf Comfortaa-LICENSE.txt; do
  [ -s "$share/kelvora/fonts/$file" ] || fail "share/kelvora/fonts/$file is not installed"
done
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$share/kelvora/fonts/Comfortaa-LICENSE.txt" ||
  fail "the font's licence file does not hold its licence"
# Each size is a PNG of that many pixels a side (width and height are the
# big-endian words at bytes 16 and 20).
for size in 16 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
  [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the ${size}x${size} icon is not a PNG"
  [ $((16#${header:32:8})) -eq "$size" ] && [ $((16#${header:40:8})) -eq "$size" ] ||
    fail "the ${size}x${size} icon is $((16#${header:32:8}))x$((16#${header:40:8}))"
done

# The relay: its program and a systemd unit that starts the installed one.
unit=$tmp/prefix/lib/systemd/system/kelvora-relay.service
[ -x "$tmp/prefix/bin/kelvora-relay" ] || fail "bin/kelvora-relay is not installed"
[ -f "$unit" ] || fail "lib/systemd/system/kelvora-relay.service is not installed"
grep -q "^ExecStart=$tmp/prefix/bin/kelvora-relay " "$unit" || fail "the unit does not start the installed relay: $(grep ExecStart "$unit")"
"$tmp/prefix/bin/kelvora-relay" --version | grep -q "^kelvora-relay " || fail "the installed relay does not say its version"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify "$unit" >"$tmp/unit.log" 2>&1 || fail "systemd-analyze rejects the unit: $(cat "$tmp/unit.log")"
fi

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$tmp/appstream.log" 2>&1 ||
  fail "appstreamcli rejects the metadata: $(cat "$tmp/appstream.log")"
grep -q "^Exec=kelvora$" "$share/applications/$id.desktop" || fail "the desktop entry does not start kelvora"
grep -q "^Icon=$id$" "$share/applications/$id.desktop" || fail "the desktop entry does not show the installed icon"

# The whole prefix moved, the game started from elsewhere: it still finds
# its files beside it.
mv "$tmp/prefix" "$tmp/moved"
kelvora=$tmp/moved/bin/kelvora
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
printf 'frames 1\nclick LocalBtnClick\nrun 2\nlane 1 0\nrun 1\nstate\n' >play.txt
"$kelvora" --headless --script play.txt --data-dir "$tmp/data" >headless.out 2>headless.err ||
  fail "the installed game did not play headless: $(cat headless.err)"
grep -q '^state {' headless.out || fail "the headless run printed no state: $(cat headless.out)"

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KELVORA_RENDERER=software \
  "$kelvora" --script play.txt --screenshot shot.png --data-dir "$tmp/data" >window.out 2>window.err ||
  fail "the installed game did not play in the offscreen window: $(cat window.err)"
[ -s shot.png ] || fail "the windowed run wrote no screenshot"
if grep -q "Java bridge unavailable" window.out; then
  [ "$have_java" = OFF ] || fail "the installed game did not find its Java plugin: $(cat window.out)"
fi

# The window draws with its own installed font, not the system's copy.
printf 'not a font' >"$tmp/moved/share/kelvora/fonts/Comfortaa-Bold.ttf"
status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy KELVORA_RENDERER=software \
  "$kelvora" --script play.txt --screenshot broken.png --data-dir "$tmp/data" >font.out 2>font.err || status=$?
[ "$status" -ne 0 ] || fail "a broken installed font did not stop the windowed game"
grep -q "$tmp/moved/share/kelvora/fonts/Comfortaa-Bold.ttf" font.err font.out ||
  fail "the message does not name the installed font: $(cat font.err)"

# What it reads is its own installed scene, not the source tree's.
echo '{' >"$tmp/moved/share/kelvora/scene.json"
status=0
"$kelvora" --headless --script play.txt --data-dir "$tmp/data" >broken.out 2>broken.err || status=$?
[ "$status" -eq 1 ] || fail "a broken installed scene gave status $status, not 1"
grep -q "$tmp/moved/share/kelvora/scene.json" broken.err broken.out ||
  fail "the message does not name the installed scene: $(cat broken.err)"
echo "install test: passed"
