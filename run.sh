#!/usr/bin/env bash
# Builds Release and runs the game: in a window when a display is there, headless otherwise (or
# with --headless). Arguments go to the game's own command line (try --help).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --parallel "$(nproc)" --target kelgame
exec build/release/kelgame "$@"
