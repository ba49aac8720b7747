#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Safe to run again: it only calls apt-get when something is not installed.
#   scripts/setup.sh          what the build, the tests and the fuzz targets need
#   scripts/setup.sh bench    that, and what the benchmarks compare against
set -euo pipefail

packages=(
  g++ cmake ninja-build
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-dev
  tmux
  libhamlib-dev libhamlib-utils pkg-config
)
if [ "${1:-}" = "bench" ]; then
  packages+=(libbenchmark-dev libsqlite3-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# Node.js runs the independent ADIF parser (npm adif-parser-ts, installed by that test into the
# build tree). Asked for by command: a Node.js from elsewhere brings its own npm.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
