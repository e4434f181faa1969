#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and the sanitizers, runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTB_WERROR=ON -DTB_SANITIZE=ON > /dev/null
cmake --build build-test
ctest --test-dir build-test --output-on-failure -j "$(nproc)"
