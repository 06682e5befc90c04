#!/usr/bin/env bash
# deb.sh: builds the game's .deb in build/deb (deskpick_VERSION_ARCH.deb) and checks it with
# lintian: no error and no warning may pass (packaging/README.md). The same commit gives the
# same bytes from any checkout path: SOURCE_DATE_EPOCH is the last commit's time unless set.
# JOBS sets the build's parallelism (default: every core); MAINTAINER the .deb's Maintainer
# field ("Name <address>").
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh build deb
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
# Debian's own build flags, hardened in full; no -g, as the binary ships stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
cppflags=$(dpkg-buildflags --get CPPFLAGS)
build=build/deb
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDESKPICK_TESTS=OFF -DDESKPICK_PACKAGE_BUILD=ON \
  -DCMAKE_INSTALL_PREFIX=/usr ${MAINTAINER:+"-DDESKPICK_MAINTAINER=$MAINTAINER"} \
  -DCMAKE_C_FLAGS="$cppflags $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$cppflags $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target deskpick deskpick_package_files
rm -f "$build"/deskpick_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/deskpick_*.deb)
echo "deb: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
# One version: the package's is the one the game prints.
shown=$("$build"/app/deskpick --version)
[ "$shown" = "deskpick $(dpkg-deb --field "$deb" Version)" ] ||
  { echo "deb: the package's version differs from '$shown'" >&2; exit 1; }
lint=0
lintian --fail-on error,warning --display-info "$deb" >"$build/lintian.txt" 2>&1 || lint=$?
# Lintian warns about running as root; the check itself is the same.
grep -v "^running with root privileges" "$build/lintian.txt" || true
[ $lint -eq 0 ] || { echo "deb: lintian found errors or warnings in $deb" >&2; exit 1; }
sha256sum "$deb"
