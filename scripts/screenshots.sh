#!/usr/bin/env bash
# Writes the documentation's screenshots (docs/screenshots/) with the program's own --screenshot, against
# the stand-in backend, drawn off screen at twice the phone's points.
set -euo pipefail
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() {
  local name=$1
  shift
  scripts/run.sh "$build" --screenshot "$out/$name.png" "$@" > /dev/null
  echo "$out/$name.png"
}
# Bookmark-only mode with no notice and no update prompt in front of the find screen.
printf '%s\n' '{ "status": { "always": { "body": { "isR": true, "lastVersion": "", "baseMaintenanceText": "" } } } }' \
  > "$work/bookmark-only.json"
# Points of the 375 x 812 window: the tab bar's items at y 770, the find field and button on the find tab.
# Each state is reached as a person reaches it (taps, typing, drags) through the program's own script.
shoot find --after 2
shoot collections --tap 187,770@1.5 --after 2.5
shoot history --tap 312,770@1.5 --after 2.5
post=(--tap 187,378@1.5 --type "https://www.tiktok.com/@alice/video/7300000000000000001@1.7" --tap 187,453@2)
feed=(--tap 187,378@1.5 --type "dana@1.7" --tap 187,453@2)
shoot video-detail "${post[@]}" --after 4
shoot profile-feed "${feed[@]}" --after 4.5
# The feed dragged up by 400 points: the tiles pass under the header and the tab bar.
shoot profile-feed-scrolled "${feed[@]}" --drag 187,650,187,250@4 --after 5.5
shoot popup --tap 187,453@1.5 --after 2.5
# The bookmark button of the video screen opens the collection picker; its "+" the name alert.
shoot collection-picker "${post[@]}" --tap 345,73@4 --after 5
shoot create-collection "${post[@]}" --tap 345,73@4 --tap 335,100@5 --type "Trips@5.8" --after 6.5
FAULTS="$work/bookmark-only.json" shoot bookmark-only-post "${post[@]}" --after 4
