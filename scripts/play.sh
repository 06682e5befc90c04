#!/usr/bin/env bash
# play.sh: set up, build (Release) and run the game; arguments go to deskpick.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh build
cmake --preset play >/dev/null
cmake --build --preset play -j"$(nproc)"
exec build/play/app/deskpick "$@"
