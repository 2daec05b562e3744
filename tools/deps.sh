#!/usr/bin/env bash
# Installs the Debian 12 packages the game builds on, when any is missing. Needs root (or sudo).
set -euo pipefail
pkgs=(cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
      libbullet-dev librecast-dev libsdl2-dev libsdl2-ttf-dev libopenal-dev libsqlite3-dev
      nlohmann-json3-dev libglm-dev libstb-dev libepoxy-dev libegl-dev libgles-dev libegl-mesa0
      libgl1-mesa-dri libsndfile1-dev fonts-dejavu-core
      clang-14 libclang-rt-14-dev)  # the level fuzz test: clang's libFuzzer and sanitizers
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
