#!/usr/bin/env bash
# deps.sh: installs the Debian packages deskpick needs that are missing (needs root or sudo).
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk fonts-wqy-microhei fontconfig
      nlohmann-json3-dev libturbojpeg0-dev libjpeg62-turbo-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcurl4-openssl-dev libcpp-httplib-dev
      libstb-dev libabsl-dev libpcre2-dev libxxhash-dev clang-14 libclang-rt-14-dev xvfb xauth ca-certificates python3)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: run as root to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
