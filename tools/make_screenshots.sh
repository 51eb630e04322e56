#!/usr/bin/env bash
# Makes the pictures of every window for the help pages and the README
# (resources/help/images) from a fresh demo kindergarten, under Xvfb, so that they can
# be made again after a change. Needs xvfb-run (package xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-resources/help/images}"
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target nutrition make_screenshots runtime_files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/nutrition --create-demo "$work/demo"
mkdir -p "$work/home" "$out"
# The demo kindergarten is the data folder; HOME keeps the saved-analysis folders out of the user's.
HOME="$work/home" NUTRITION_DATA="$work/demo" NUTRITION_SPLASH_MS=0 \
  xvfb-run -a -s "-screen 0 1280x900x24" build/release/make_screenshots "$out"
