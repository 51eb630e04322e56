#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
export NUTRITION_SPLASH_MS=0
cd build/release
ctest --output-on-failure -j "$(nproc)"
