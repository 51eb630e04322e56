#!/usr/bin/env bash
# Makes the pictures of every window for the help pages and the README
# (resources/help/images) from a fresh demo kindergarten, under Xvfb, so that they can
# be made again after a change. Needs xvfb-run (package xvfb).
#   tools/make_screenshots.sh [OUT_DIR] [--screen WIDTHxHEIGHT] [--standard-dialogs]
# --screen gives the screen's size and shows every window maximised on it (the help's
# pictures are made without it); --standard-dialogs adds the file-save and print dialogs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources/help/images
screen=1280x900
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; extra+=(--maximized); shift 2 ;;
    --standard-dialogs) extra+=(--standard-dialogs); shift ;;
    *) out="$1"; shift ;;
  esac
done
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target nutrition make_screenshots runtime_files
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/release/nutrition --create-demo "$work/demo"
mkdir -p "$work/home" "$out"
# The demo kindergarten is the data folder; HOME keeps the saved-analysis folders out of the user's.
HOME="$work/home" NUTRITION_DATA="$work/demo" NUTRITION_SPLASH_MS=0 \
  xvfb-run -a -s "-screen 0 ${screen}x24" build/release/make_screenshots "$out" "${extra[@]}"
