#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: does nothing when all are present.
# Usage: scripts/install-deps.sh [--desktop]   (--desktop adds the SDL2 window backend's packages)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libglm-dev libbox2d-dev libcurl4-openssl-dev libssl-dev
  libcpp-httplib-dev uuid-dev libstb-dev libcli11-dev libsndfile1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-format
)
# The window backend (SDL2), the font text is drawn with, and a virtual X display for its test.
packages+=(libsdl2-dev fonts-dejavu-core xvfb xauth)
if [[ "${1:-}" == "--desktop" ]]; then
  packages+=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
