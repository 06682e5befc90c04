#!/usr/bin/env bash
# deps.sh [build] [test] [bench]: installs the Debian packages of the named groups that are
# missing (needs root or sudo). build: what building and playing need (the default); test: the
# test, fuzz and check tools; bench: the benchmark library and its peers.
set -euo pipefail
build=(build-essential cmake pkg-config git ca-certificates
       libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk fonts-wqy-microhei libfontconfig-dev
       nlohmann-json3-dev libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
       libcurl4-openssl-dev libcpp-httplib-dev libstb-dev libpcre2-dev libxxhash-dev libdeflate-dev
       python3-fonttools)
test=(libgtest-dev libgmock-dev clang-14 libclang-rt-14-dev clang-format-14 appstream
      xvfb xauth python3)
bench=(libbenchmark-dev libabsl-dev python3 xvfb xauth heaptrack)
[ $# -eq 0 ] && set -- build
pkgs=()
for group in "$@"; do
  case "$group" in
    build) pkgs+=("${build[@]}") ;;
    test) pkgs+=("${test[@]}") ;;
    bench) pkgs+=("${bench[@]}") ;;
    *) echo "deps: unknown group '$group' (build, test, bench)" >&2; exit 2 ;;
  esac
done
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
