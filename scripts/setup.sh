#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing, so that a fresh Debian 12
# machine needs nothing else. Runs apt-get through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libtinyxml2-dev libcurl4-openssl-dev libfreetype-dev libpng-dev libjpeg-dev
  libspdlog-dev libssl-dev libsqlite3-dev sqlite3 libcpp-httplib-dev libsdl2-dev libcairo2-dev libsdl2-mixer-dev
  sox libsox-fmt-mp3 espeak-ng lame
  zlib1g-dev fonts-wqy-microhei
  xvfb xdotool x11-apps x11-utils imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
