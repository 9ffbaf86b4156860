#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each.
set -euo pipefail
build=$1; seconds=$2
shopt -s nullglob
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  seeds="$(dirname "$0")/../fuzz/seeds"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus" "$seeds" 2>&1 | tail -n 12
done
