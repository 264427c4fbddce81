#!/usr/bin/env bash
# Installs everything the build needs from Debian's packages. Safe to run
# again: it installs only what is missing. Works as root or through sudo.
usage() {
  cat <<'TEXT'
usage: tools/setup.sh [--web] [--browser-tests]
Installs from Debian's packages what the desktop game builds, runs and is tested with
(and time, which bench/startup_figures.sh measures memory with).
  --web            also the web build's toolchain (emscripten, node): enough to build the page
                   and serve it with web/serve.mjs
  --browser-tests  also, with everything of --web, what drives the page in the browser tests, the
                   screenshot pass and the web benchmark: Debian's chromium and the node package
                   playwright-core of package-lock.json (npm ci, from the npm registry)
  -h, --help       this text
TEXT
}
set -euo pipefail
cd "$(dirname "$0")/.."

web=0
browser_tests=0
for argument in "$@"; do
  case "$argument" in
    --web) web=1 ;;
    --browser-tests) web=1 browser_tests=1 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "setup: unknown option $argument (tools/setup.sh --help shows the usage)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential g++ clang cmake ninja-build pkg-config git
  libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libcli11-dev libbox2d-dev libboost-dev libssl-dev openssl
  clang-format clang-tidy
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core fonts-comfortaa
  openjdk-17-jdk-headless
  xvfb xauth sox time
  nats-server libnats-dev
  desktop-file-utils appstream
)
if [ "$web" -eq 1 ]; then
  packages+=(emscripten googletest nodejs)
fi
if [ "$browser_tests" -eq 1 ]; then
  packages+=(chromium)
  # A node from elsewhere may bring its own npm, which Debian's would clash with.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all build packages are installed"
else
  if [ "$(id -u)" -eq 0 ]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "setup: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser tests' node packages, exactly as the lock file has them (npm
# writes its own copy of the lock into node_modules when it installs). The
# web build and its server need none of them.
if [ "$browser_tests" -eq 1 ]; then
  if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    echo "setup: installing the node packages of package-lock.json"
    npm ci --no-audit --no-fund || {
      echo "setup: npm ci failed (is the npm registry reachable, and its certificate trusted?);" \
        "the browser tests need playwright-core from it" >&2
      exit 1
    }
  else
    echo "setup: the node packages are installed"
  fi
fi
