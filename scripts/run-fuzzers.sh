#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time each, up to JOBS of them side by side
# (each target is one process, so JOBS cores fuzz at once and each target still gets its full time).
set -euo pipefail
build=$1; seconds=$2; jobs=${3:-1}
seeds="$(cd "$(dirname "$0")/.." && pwd)/fuzz/seeds"
logs="$build/fuzz-logs"
mkdir -p "$logs"
shopt -s nullglob

fuzz_one() {
  local target=$1 name corpus
  name=$(basename "$target")
  corpus="$build/corpus/$name"; mkdir -p "$corpus"
  "$target" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 "$corpus" "$seeds" > "$logs/$name.log" 2>&1
}

declare -A running=()
failed=0
# Waits for one running target, shows the end of its output and notes a failure.
finish_one() {
  local pid rc=0
  wait -n -p pid "${!running[@]}" || rc=$?
  local name=${running[$pid]}
  unset "running[$pid]"
  echo "== $name"
  tail -n 12 "$logs/$name.log"
  if [ "$rc" -ne 0 ]; then
    echo "$name failed (exit $rc); the whole output is in $logs/$name.log"
    failed=1
  fi
}

for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  [ ${#running[@]} -ge "$jobs" ] && finish_one
  echo "fuzzing $(basename "$target") for ${seconds}s"
  fuzz_one "$target" &
  running[$!]=$(basename "$target")
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
exit "$failed"
