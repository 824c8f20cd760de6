#!/usr/bin/env bash
# Gradescope runs this once, as root, when it builds the autograder image: it installs
# bytebench-cli. A bytebench-cli_*.deb put beside this script in the zip is installed as
# it is (the CLI-only package: no Qt); without one, the CLI is built from the source
# folder `bytebench/` put beside this script (cmake -DBYTEBENCH_WORKBENCH=OFF).
set -euo pipefail
SOURCE=${AUTOGRADER_SOURCE:-/autograder/source}
export DEBIAN_FRONTEND=noninteractive

deb=$(ls "$SOURCE"/bytebench-cli_*.deb 2>/dev/null | head -n 1 || true)
if [ -n "$deb" ]; then
  apt-get install -y --no-install-recommends "$deb"
elif [ -d "$SOURCE/bytebench" ]; then
  apt-get install -y --no-install-recommends cmake ninja-build g++ libtomlplusplus-dev
  cmake -S "$SOURCE/bytebench" -B /tmp/bytebench-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBYTEBENCH_WORKBENCH=OFF -DBYTEBENCH_TESTS=OFF -DBYTEBENCH_BENCH=OFF
  cmake --build /tmp/bytebench-build --target bytebench-cli
  install -m 755 /tmp/bytebench-build/src/cli/bytebench-cli /usr/local/bin/bytebench-cli
else
  echo "setup.sh: put bytebench-cli_*.deb or the bytebench source folder beside this script" >&2
  exit 1
fi
bytebench-cli --version
