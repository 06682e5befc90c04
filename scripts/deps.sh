#!/usr/bin/env bash
# deps.sh [build] [test] [bench] [deb]: installs the Debian packages of the named groups that are
# missing (needs root or sudo). build: what building and playing need (the default); test: the
# test, fuzz and check tools; bench: the benchmark library, its peers and the browser; deb: what
# building and checking the .deb adds (scripts/deb.sh). Tools that are already on PATH, from any
# package, are used as they are.
set -euo pipefail
# shellcheck source=lib/apt.sh
. "$(dirname "$0")/lib/apt.sh"
build=(build-essential cmake pkg-config ca-certificates
       libsdl2-dev libsdl2-ttf-dev fonts-noto-cjk fonts-wqy-microhei libfontconfig-dev
       nlohmann-json3-dev libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
       libcurl4-openssl-dev libcpp-httplib-dev libstb-dev libpcre2-dev libxxhash-dev libdeflate-dev
       libpixman-1-dev python3-fonttools)
test=(libgtest-dev libgmock-dev libclang-rt-14-dev)
bench=(libbenchmark-dev libabsl-dev)
deb=(python3-pil)
[ $# -eq 0 ] && set -- build
for group in "$@"; do
  case "$group" in
    build)
      need_pkgs "${build[@]}"
      need_cmd git git ;;
    test)
      need_pkgs "${test[@]}"
      need_cmd clang-14 clang-14
      need_cmd clang-format-14 clang-format-14
      need_cmd appstreamcli appstream
      need_cmd doxygen doxygen
      need_cmd xvfb-run xvfb
      need_cmd xauth xauth
      need_cmd python3 python3 ;;
    bench)
      need_pkgs "${bench[@]}"
      need_cmd python3 python3
      need_cmd xvfb-run xvfb
      need_cmd xauth xauth
      need_cmd heaptrack heaptrack
      # The web rows: the browser and the test driver's npm.
      need_cmd chromium chromium
      need_cmd node nodejs
      need_cmd npm npm ;;
    deb)
      need_pkgs "${deb[@]}"
      need_cmd dpkg-buildflags dpkg-dev
      need_cmd lintian lintian ;;
    *) echo "deps: unknown group '$group' (build, test, bench, deb)" >&2; exit 2 ;;
  esac
done
apt_install_missing deps
