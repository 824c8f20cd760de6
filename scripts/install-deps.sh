#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing (so it is
# safe to run again and again):
#   scripts/install-deps.sh run    what building and running the two programs needs
#                                  (`make run`)
#   scripts/install-deps.sh        that and what the tests, benchmarks, fuzzing, packaging
#                                  and the wasm build need (`make test`, `make bench`,
#                                  `make fuzz`, `make web`)
set -euo pipefail

RUN_PACKAGES=(
  make git cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libtomlplusplus-dev libpng-dev fonts-liberation
)
TEST_PACKAGES=(
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  xvfb xauth openbox x11-utils xdotool dbus-x11 at-spi2-core python3-pyatspi
  python3 python3-jsonschema dpkg-dev locales
  emscripten nodejs chromium
)

case "${1:-all}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  all) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: scripts/install-deps.sh [run]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm for the browser workbench's packages: Debian's, unless the installed node brings
# its own (a node from elsewhere that ships npm conflicts with Debian's npm package).
if [ "${1:-all}" = all ] && ! command -v npm > /dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
