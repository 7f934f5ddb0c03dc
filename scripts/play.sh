#!/usr/bin/env bash
# Builds Hayride (RelWithDebInfo, into build/) and plays it. Arguments go to the game, e.g.
#   scripts/play.sh --seed 7
#   scripts/play.sh --headless --script my-run.txt
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

bash "$ROOT/scripts/setup.sh"

printf 'play: configuring %s\n' "$BUILD"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAYRIDE_SANITIZE=OFF
printf 'play: building the game\n'
cmake --build "$BUILD" -j"$(nproc)" --target hayride

exec "$BUILD/hayride" "$@"
