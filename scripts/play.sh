#!/usr/bin/env bash
# play.sh: set up, build (Release) and run the game; arguments go to deskpick.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target deskpick -j"$(nproc)"
exec build/release/app/deskpick "$@"
