#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, once:
# only what is missing is fetched, so a second run costs a dpkg query.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libssl-dev openssl ca-certificates
  nlohmann-json3-dev libsimdjson-dev libcpp-httplib-dev
  libicu-dev libjpeg-dev libpng-dev libwebp-dev
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  publicsuffix xdg-utils
  curl
  qt6-base-dev qt6-qpa-plugins libxcb1-dev fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
