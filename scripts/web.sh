#!/usr/bin/env bash
# web.sh: builds deskpick for the browser into build/web/site with Debian's Emscripten.
#   ./scripts/web.sh            build (libraries from Debian source packages, cached)
#   ./scripts/web.sh --serve    build, then serve the site and print its address
#                               (--port=N, --host=ADDR: 0.0.0.0 for the local network)
#   ./scripts/web.sh --sysroot  only build the cached libraries
# The libraries the game links are built from `apt-get source` into a sysroot outside the
# clone, keyed by the source package versions and the emcc version, so a rebuild is quick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
serve=0
only_sysroot=0
port=${PORT:-8080}
host=127.0.0.1
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --sysroot) only_sysroot=1 ;;
    --port=*) port=${a#--port=} ;;
    --host=*) host=${a#--host=} ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) echo "web.sh: unknown option '$a'" >&2; exit 2 ;;
  esac
done

# shellcheck source=lib/apt.sh
. "$root/scripts/lib/apt.sh"
export DEBIAN_FRONTEND=noninteractive

# --- tools ---------------------------------------------------------------------------------
# Tools already on PATH are used as they are, whichever package brought them.
need_cmd emcc emscripten
need_cmd node nodejs
need_cmd cmake cmake
need_cmd make make
need_cmd pkg-config pkg-config
need_cmd dpkg-source dpkg-dev
need_cmd python3 python3
need_cmd xz xz-utils
need_pkgs python3-fonttools python3-pil fonts-noto-cjk nlohmann-json3-dev libstb-dev \
  libxxhash-dev ca-certificates
apt_install_missing web
if ! emver=$(emcc --version 2>&1 | head -n1) || [ -z "$emver" ]; then
  echo "web: emcc does not run:" >&2
  emcc --version 2>&1 | tail -n 20 >&2 || true
  exit 1
fi

# apt-get source needs deb-src entries: made from the machine's own deb entries of its
# Debian release (same URIs, suites, components and keyring), so they follow its mirror.
if ! grep -rqsE '^[[:space:]]*(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  src=$(python3 "$root/tools/web/deb_src_entries.py") ||
    { echo "web: could not read the machine's apt sources" >&2; exit 1; }
  [ -n "$src" ] || { echo "web: no deb entry of this Debian release to make a deb-src entry from" >&2; exit 1; }
  echo "web: adding deb-src entries for apt-get source"
  as_root web "add deb-src entries for apt-get source" || exit 1
  printf '%s\n' "$src" | "${_apt_sudo[@]}" tee /etc/apt/sources.list.d/deskpick-src.sources >/dev/null
  log=$(mktemp)
  "${_apt_sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 -q update >"$log" 2>&1 ||
    { grep -E '^(E|W):' "$log" >&2; echo "web: apt-get update failed" >&2; exit 1; }
  rm -f "$log"
fi

# Debian's emcc finds its JavaScript tools (acorn) through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# --- sysroot of Debian source packages -----------------------------------------------------
srcpkgs=(zlib libpng1.6 freetype libsdl2 libsdl2-ttf pcre2 libjpeg-turbo libdeflate)
# Every version apt knows, newest first: a mirror may lack the newest one's source.
versions() { apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -Vru; }
key=""
for p in "${srcpkgs[@]}"; do
  v=$(versions "$p" | tr '\n' ' ')
  [ -n "$v" ] || { echo "web: no source package '$p' (is the deb-src entry there?)" >&2; exit 1; }
  key+="$p=$v;"
done
key+="$emver;recipe=3"
hash=$(printf '%s' "$key" | sha256sum | cut -c1-16)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/deskpick-web
sysroot=$cache/sysroot-$hash
jobs=${JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}

build_sysroot() {
  # A failed build resumes here: each finished library leaves a stamp.
  local work=$cache/work-$hash
  local prefix=$work/prefix
  mkdir -p "$prefix/include" "$prefix/lib"
  echo "web: building libraries into $sysroot ($key)"
  local start=$SECONDS
  cd "$work"
  for p in "${srcpkgs[@]}"; do
    [ -f "$work/stamp-src-$p" ] && continue
    local got=""
    for v in $(versions "$p"); do
      rm -rf "$work/src-$p" && mkdir -p "$work/src-$p"
      if (cd "$work/src-$p" && apt-get source -q "$p=$v" >>"$work/$p.fetch.log" 2>&1); then
        got=$v
        break
      fi
    done
    [ -n "$got" ] || { cat "$work/$p.fetch.log" >&2; echo "web: apt-get source $p failed" >&2; exit 1; }
    echo "web:   source $p $got"
    touch "$work/stamp-src-$p"
  done
  # The page downloads the code: the libraries are built for size, as bitcode that the game's
  # link optimises together with its own (-flto).
  local flags="-Oz -flto"
  local common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
                -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
                -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
                -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG")
  srcdir() { find "$work/src-$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }
  # step NAME WHAT CMD...: one stage of a library's build, logged to NAME.log; a failure names
  # the library and the stage and shows the log's tail.
  step() {
    local name=$1 what=$2
    shift 2
    echo "== $what: $*" >>"$work/$name.log"
    "$@" >>"$work/$name.log" 2>&1 && return 0
    tail -n 40 "$work/$name.log" >&2
    echo "web: $name failed during $what (log: $work/$name.log)" >&2
    return 1
  }
  # built NAME BODY...: runs BODY once per library, with a line when it starts and its time.
  built() {
    local name=$1 t=$SECONDS
    shift
    [ -f "$work/stamp-$name" ] && return 0
    echo "web:   $name: building"
    : >"$work/$name.log"
    "$@" || return 1
    touch "$work/stamp-$name"
    echo "web:   $name: done in $((SECONDS - t)) s"
  }
  cmake_lib() {  # cmake_lib NAME SOURCE-PACKAGE CMAKE-ARGS...
    local name=$1 dir
    dir=$(srcdir "$2")
    shift 2
    step "$name" configure emcmake cmake -S "$dir" -B "$work/b-$name" "${common[@]}" "$@" &&
      step "$name" build cmake --build "$work/b-$name" -j"$jobs" &&
      step "$name" install cmake --install "$work/b-$name"
  }
  # Debian's zlib source lacks the files its CMake list names; its configure script works.
  zlib_lib() (
    cd "$(srcdir zlib)" &&
      step zlib configure env CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
      step zlib build emmake make -j"$jobs" libz.a &&
      step zlib install emmake make install
  )
  # libdeflate 1.14 builds with its plain Makefile.
  deflate_lib() (
    cd "$(srcdir libdeflate)" &&
      step libdeflate build emmake make -j"$jobs" libdeflate.a CC=emcc AR=emar CFLAGS="$flags" &&
      step libdeflate install cp libdeflate.a "$prefix/lib/" &&
      step libdeflate install cp libdeflate.h "$prefix/include/"
  )
  # The game's fonts are OpenType (CFF) only, drawn by the CFF driver's own hinter: FreeType
  # registers just the modules those need, so the linker leaves the other drivers, the
  # auto-hinter and the SDF renderers out of the page's code.
  freetype_lib() {
    step freetype modules cp "$root/tools/web/ftmodule.h" \
      "$(srcdir freetype)/include/freetype/config/ftmodule.h" &&
      cmake_lib freetype freetype "$@"
  }
  # SDL's configure is minutes of one compiler check after another, on one core: it runs
  # beside the other libraries, and SDL_ttf, which needs it, waits for it. A line every 30 s
  # says it is still going.
  # The page downloads every subsystem linked in: the game has no joystick, haptic, sensor or
  # power use.
  (built sdl2 cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SENSOR=OFF -DSDL_POWER=OFF) &
  local sdl=$!
  (
    t=$SECONDS
    while sleep 30; do
      kill -0 "$sdl" 2>/dev/null || exit 0
      echo "web:   sdl2: still building after $((SECONDS - t)) s ($(grep -c '^-- ' "$work/sdl2.log" 2>/dev/null || echo 0) configure checks so far)"
    done
  ) &
  local beat=$!
  local ok=1
  built zlib zlib_lib &&
    built libpng cmake_lib libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
      -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix" &&
    built freetype freetype_lib -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
      -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix" &&
    built pcre2 cmake_lib pcre2 pcre2 -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
      -DPCRE2_SUPPORT_JIT=OFF &&
    # CMake's type-size probe misreads wasm objects; wasm32 sizes are known.
    built jpeg cmake_lib jpeg libjpeg-turbo -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 \
      -DHAVE_UNSIGNED_LONG=TRUE -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
      -DWITH_TURBOJPEG=ON -DWITH_JAVA=OFF &&
    built libdeflate deflate_lib || ok=0
  wait "$sdl" || ok=0
  kill "$beat" 2>/dev/null || true
  wait "$beat" 2>/dev/null || true
  [ "$ok" = 1 ] || exit 1
  built sdl2_ttf cmake_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" || exit 1
  # Header-only libraries come from the machine's Debian packages.
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp /usr/include/xxhash.h "$prefix/include/"
  mkdir -p "$prefix/include/stb" && cp /usr/include/stb/*.h "$prefix/include/stb/"
  echo "$key" >"$prefix/KEY"
  echo "web: libraries built in $((SECONDS - start)) s"
  rm -rf "$sysroot"
  mv "$prefix" "$sysroot"
  cd "$root"
  rm -rf "$work"
}

mkdir -p "$cache"
# Two builds at once would share one work folder: the second waits for the first.
exec 8>"$cache/lock"
if ! flock -n 8; then
  echo "web: another web.sh is building the libraries; waiting for it"
  flock 8
fi
if [ ! -f "$sysroot/KEY" ]; then
  (build_sysroot) || { echo "web: the library sysroot did not build" >&2; exit 1; }
fi
exec 8>&-
echo "web: sysroot $sysroot"
[ "$only_sysroot" = 1 ] && exit 0

# --- the game --------------------------------------------------------------------------------
mkdir -p build
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DDESKPICK_WEB=ON \
  -DDESKPICK_TESTS=OFF -DDESKPICK_BENCH=OFF -DDESKPICK_FUZZ=OFF \
  -DDESKPICK_WEB_SYSROOT="$sysroot" -DCMAKE_PREFIX_PATH="$sysroot" \
  -DCMAKE_FIND_ROOT_PATH="$sysroot" >build/web-configure.log 2>&1 ||
  { tail -n 40 build/web-configure.log >&2; echo "web: configuring the game failed (log: build/web-configure.log)" >&2; exit 1; }
cmake --build build/web -j"$jobs" --target deskpick_site ||
  { echo "web: building the game failed (the compiler's messages are above)" >&2; exit 1; }
echo "web: site in $root/build/web/site"

if [ "$serve" = 1 ]; then
  exec /usr/bin/python3 tools/web/serve.py --dir build/web/site --port "$port" --host "$host"
fi
