#!/usr/bin/env bash
# Builds and runs every benchmark program (bench/*_bench.cpp) on the large fixture:
# 9,999 children, 100,000 examinations, 2,166 foods, a 300-row intake list.
# Usage: scripts/bench.sh [name ...]   (for example: scripts/bench.sh growth backup)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in bench/*_bench.cpp; do n=$(basename "$f" _bench.cpp); names+=("$n"); done
fi
for n in "${names[@]}"; do
  echo "== $n"
  "build/bench/bench/${n}_bench"
done
