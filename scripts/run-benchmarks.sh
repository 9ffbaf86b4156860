#!/usr/bin/env bash
# Runs every benchmark binary of a build; figures are read as ratios within one run.
set -euo pipefail
build=$1
shopt -s nullglob
for b in "$build"/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
