#!/usr/bin/env bash
# Writes the documentation's screenshots (docs/screenshots/) with the program's own --screenshot, against
# the stand-in backend, drawn off screen at twice the phone's points.
set -euo pipefail
build=${1:-build}
out=docs/screenshots
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2
shoot() {
  local name=$1
  shift
  scripts/run.sh "$build" --screenshot "$out/$name.png" "$@" > /dev/null
  echo "$out/$name.png"
}
# Points of the 375 x 812 window: the tab bar's items at y 770, the find field and button on the find tab.
shoot find --after 2
shoot collections --tap 187,770@1.5 --after 2.5
shoot history --tap 312,770@1.5 --after 2.5
shoot video-detail --tap 187,378@1.5 --type "https://www.tiktok.com/@alice/video/7300000000000000001@1.7" \
  --tap 187,453@2 --after 4
shoot profile-feed --tap 187,378@1.5 --type "dana@1.7" --tap 187,453@2 --after 4.5
shoot popup --tap 187,453@1.5 --after 2.5
