#!/usr/bin/env bash
# Installs what is missing, builds, makes the seeded database when there is none and
# starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target nutrition seed_database runtime_files
exec build/release/nutrition "$@"
