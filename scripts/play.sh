#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. It runs from the folder it is called
# from, so a relative path given to the game (--settings my.json) is read from there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF -DTB_BENCH=OFF > /dev/null
cmake --build "$root/build" --target tollbarrow
exec "$root/build/src/tollbarrow" "$@"
