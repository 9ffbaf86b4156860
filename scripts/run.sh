#!/usr/bin/env bash
# Starts the stand-in backend on a free loopback port and the app pointed at it through a settings file
# of its own; the backend stops when the app ends.
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
backend_pid=""
cleanup() {
  [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null && wait "$backend_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# FAULTS names a fault script that makes the stand-in backend misbehave (see devbackend/faults).
faults=()
[ -n "${FAULTS:-}" ] && faults=(--faults "$FAULTS")
"$build/quorvi-devbackend" --port 0 --quiet "${faults[@]}" > "$work/backend.log" 2>&1 &
backend_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on //p' "$work/backend.log")
  [ -n "$url" ] && break
  kill -0 "$backend_pid" 2>/dev/null || { cat "$work/backend.log"; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "the stand-in backend did not start"; exit 1; }
echo "stand-in backend at $url"

sed -e "s#\"primaryBaseURL\": \"[^\"]*\"#\"primaryBaseURL\": \"$url\"#" \
    -e "s#\"secondaryBaseURL\": \"[^\"]*\"#\"secondaryBaseURL\": \"$url\"#" \
    resources/settings.json > "$work/settings.json"

if [ -x "$build/quorvi" ]; then
  "$build/quorvi" --settings "$work/settings.json" "$@"
else
  "$build/quorvi-probe" --settings "$work/settings.json" "$@"
fi
