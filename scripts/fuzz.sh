#!/usr/bin/env bash
# Builds the libFuzzer programs (preset "fuzz", clang) and runs each for the given
# seconds (default 600), two at a time, niced. New inputs that add coverage are merged
# into fuzz/corpus/<target>; a crash, leak or timeout lands in
# build/fuzz/artifacts/<target>/<time of the run>/ (a fixed one goes to fuzz/regressions/<target>/).
#   scripts/fuzz.sh [seconds] [target...]
#   scripts/fuzz.sh --seeds      rewrites the seed inputs from the program's own writers
#   scripts/fuzz.sh --minimize   shrinks each corpus to its seeds and the inputs that add coverage
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
ALL_TARGETS=(group_file single_file spell_table report_template word_template backup_archive)

if [ "${1:-}" = "--seeds" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target make_fuzz_seeds
  build/release/fuzz/make_fuzz_seeds resources fuzz/corpus
  exit 0
fi

MINIMIZE=0
if [ "${1:-}" = "--minimize" ]; then
  MINIMIZE=1
  shift
  SECONDS_EACH=0
else
  SECONDS_EACH=${1:-600}
  shift || true
fi
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=("${ALL_TARGETS[@]}")
fi
JOBS=${FUZZ_JOBS:-2}

bash scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS}" --target fuzzers

OUT=$ROOT/build/fuzz
mkdir -p "$OUT/logs"

if [ "$MINIMIZE" = 1 ]; then
  for t in "${TARGETS[@]}"; do
    rm -rf "$OUT/minimized/$t"
    mkdir -p "$OUT/minimized/$t"
    # The named seeds stay whole; of the found inputs (named by their hash) only those
    # that reach code the others do not are kept.
    find "fuzz/corpus/$t" -maxdepth 1 -type f -regextype posix-extended ! -regex '.*/[0-9a-f]{40}' \
      -exec cp {} "$OUT/minimized/$t/" \;
    nice -n 10 "$OUT/fuzz/fuzz_$t" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 "$OUT/minimized/$t" "fuzz/corpus/$t" \
      >"$OUT/logs/$t.minimize.log" 2>&1
    rm -rf "fuzz/corpus/$t"
    mv "$OUT/minimized/$t" "fuzz/corpus/$t"
    echo "$t: $(ls "fuzz/corpus/$t" | wc -l) files, $(du -sk "fuzz/corpus/$t" | cut -f1) KB"
  done
  exit 0
fi

run_one() {
  local t=$1
  local bin=$OUT/fuzz/fuzz_$t work=$OUT/work/$t art=$OUT/artifacts/$t/$STAMP/
  mkdir -p "$work" "$art" "fuzz/corpus/$t"
  local dirs=("$work" "fuzz/corpus/$t")
  [ -d "fuzz/regressions/$t" ] && dirs+=("fuzz/regressions/$t")
  # The shipped templates seed the template readers where they stand.
  case $t in report_template|word_template) dirs+=(resources/templates) ;; esac
  local extra=()
  # The spell table's cost grows with its lines: short tables reach the same code many
  # times faster (the shipped table stays in the corpus and the replay).
  [ "$t" = spell_table ] && extra+=(-max_len=4096)
  # A finding ends the run with a non-zero status; the summary reports it.
  nice -n 10 "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
    -print_final_stats=1 -artifact_prefix="$art" "${dirs[@]}" >"$OUT/logs/$t.log" 2>&1 || true
  nice -n 10 "$bin" -merge=1 -timeout=10 -rss_limit_mb=2048 "fuzz/corpus/$t" "$work" \
    >"$OUT/logs/$t.merge.log" 2>&1 || true
}

# Each run keeps its findings apart from those of earlier runs.
STAMP=$(date +%Y%m%d-%H%M%S)
running=0
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$JOBS" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

printf '%-16s %8s %12s %8s %8s %8s\n' target seconds executions exec/s corpus findings
for t in "${TARGETS[@]}"; do
  log=$OUT/logs/$t.log
  stat() { grep -o "stat::$1: *[0-9]*" "$log" | grep -o '[0-9]*$' | tail -1; }
  printf '%-16s %8s %12s %8s %8s %8s\n' "$t" "$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | awk '{print $5}' | tail -1)" \
    "$(stat number_of_executed_units)" "$(stat average_exec_per_sec)" \
    "$(ls "fuzz/corpus/$t" | wc -l)" "$(ls "$OUT/artifacts/$t/$STAMP" 2>/dev/null | wc -l)"
done
