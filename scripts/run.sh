#!/usr/bin/env bash
# Starts the stand-in backend on a free loopback port and the app pointed at it through a settings file
# of its own. The backend stops whenever the app ends: by itself, by its window's close, by a signal or a
# crash, or because this script was interrupted (Ctrl+C) or told to end (SIGTERM, SIGHUP).
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
backend_pid=""
app_pid=""
interrupted=""
cleanup() {
  if [ -n "$app_pid" ]; then
    kill -TERM "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
  fi
  if [ -n "$backend_pid" ]; then
    kill "$backend_pid" 2> /dev/null || true
    wait "$backend_pid" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# The app runs in the background (so that this script can act on signals while it runs), where it does not
# get the terminal's SIGINT: a signal to this script ends it as its own SIGTERM does, with a clean exit.
stop_app() {
  interrupted=1
  [ -n "$app_pid" ] && kill -TERM "$app_pid" 2> /dev/null || true
}
trap stop_app INT TERM HUP

# FAULTS names a fault script that makes the stand-in backend misbehave (see devbackend/faults).
faults=()
[ -n "${FAULTS:-}" ] && faults=(--faults "$FAULTS")
"$build/quorvi-devbackend" --port 0 --quiet "${faults[@]}" > "$work/backend.log" 2>&1 &
backend_pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^listening on //p' "$work/backend.log")
  [ -n "$url" ] && break
  kill -0 "$backend_pid" 2> /dev/null || { cat "$work/backend.log"; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "the stand-in backend did not start"; exit 1; }
echo "stand-in backend at $url"

sed -e "s#\"primaryBaseURL\": \"[^\"]*\"#\"primaryBaseURL\": \"$url\"#" \
    -e "s#\"secondaryBaseURL\": \"[^\"]*\"#\"secondaryBaseURL\": \"$url\"#" \
    resources/settings.json > "$work/settings.json"

app="$build/quorvi"
[ -x "$app" ] || app="$build/quorvi-probe"
[ -n "$interrupted" ] && exit 130
"$app" --settings "$work/settings.json" "$@" &
app_pid=$!
# A signal to this script ends `wait` early: wait again until the app has ended, and end with its status.
status=0
while :; do
  wait "$app_pid" && status=0 || status=$?
  kill -0 "$app_pid" 2> /dev/null || break
done
app_pid=""
exit "$status"
