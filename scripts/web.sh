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

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
export DEBIAN_FRONTEND=noninteractive
apt_lock=(-o DPkg::Lock::Timeout=600)

# --- tools ---------------------------------------------------------------------------------
pkgs=(emscripten nodejs cmake make pkg-config dpkg-dev python3 python3-fonttools python3-pil
      fonts-noto-cjk nlohmann-json3-dev libstb-dev
      libxxhash-dev xz-utils ca-certificates)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  $sudo apt-get "${apt_lock[@]}" update -q
  $sudo apt-get "${apt_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# apt-get source needs a deb-src entry; add one for the machine's own suites.
if ! grep -rqs "deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "web: adding deb-src entries for apt-get source"
  $sudo tee /etc/apt/sources.list.d/deskpick-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get "${apt_lock[@]}" update -q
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
emver=$(emcc --version 2>/dev/null | head -n1)
key+="$emver;recipe=1"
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
  local common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
                -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
                -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2")
  lib() {  # lib NAME SOURCE-PACKAGE CMAKE-ARGS...
    local name=$1 dir
    dir=$(find "$work/src-$2" -mindepth 1 -maxdepth 1 -type d | head -n1)
    shift 2
    [ -f "$work/stamp-$name" ] && return 0
    echo "web:   $name"
    (emcmake cmake -S "$dir" -B "$work/b-$name" "${common[@]}" "$@" &&
      cmake --build "$work/b-$name" -j"$jobs" && cmake --install "$work/b-$name") \
      >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; echo "web: $name failed" >&2; exit 1; }
    touch "$work/stamp-$name"
  }
  # SDL's configure is minutes of one compiler check after another, on one core: it runs
  # beside the other libraries, and SDL_ttf, which needs it, waits for it.
  lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF &
  local sdl=$!
  # Debian's zlib source lacks the files its CMake list names; its configure script works.
  if [ ! -f "$work/stamp-zlib" ]; then
  echo "web:   zlib"
  (cd "$(find "$work/src-zlib" -mindepth 1 -maxdepth 1 -type d | head -n1)" &&
    CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
    emmake make install) >"$work/zlib.log" 2>&1 || { tail -n 40 "$work/zlib.log" >&2; exit 1; }
  touch "$work/stamp-zlib"
  fi
  lib libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
  lib freetype freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  lib pcre2 pcre2 -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_JIT=OFF
  # CMake's type-size probe misreads wasm objects; wasm32 sizes are known.
  lib jpeg libjpeg-turbo -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON \
    -DWITH_JAVA=OFF
  # libdeflate 1.14 builds with its plain Makefile.
  if [ ! -f "$work/stamp-libdeflate" ]; then
    echo "web:   libdeflate"
    (cd "$(find "$work/src-libdeflate" -mindepth 1 -maxdepth 1 -type d | head -n1)" &&
      emmake make -j"$jobs" libdeflate.a CC=emcc AR=emar CFLAGS=-O2 &&
      cp libdeflate.a "$prefix/lib/" && cp libdeflate.h "$prefix/include/") >"$work/libdeflate.log" 2>&1 ||
      { tail -n 40 "$work/libdeflate.log" >&2; exit 1; }
    touch "$work/stamp-libdeflate"
  fi
  wait "$sdl" || exit 1
  lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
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
if [ ! -f "$sysroot/KEY" ]; then
  (build_sysroot)
fi
echo "web: sysroot $sysroot"
[ "$only_sysroot" = 1 ] && exit 0

# --- the game --------------------------------------------------------------------------------
mkdir -p build
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DDESKPICK_WEB=ON \
  -DDESKPICK_TESTS=OFF -DDESKPICK_BENCH=OFF -DDESKPICK_FUZZ=OFF \
  -DDESKPICK_WEB_SYSROOT="$sysroot" -DCMAKE_PREFIX_PATH="$sysroot" \
  -DCMAKE_FIND_ROOT_PATH="$sysroot" >build/web-configure.log 2>&1 ||
  { tail -n 40 build/web-configure.log >&2; exit 1; }
cmake --build build/web -j"$jobs" --target deskpick_site
echo "web: site in $root/build/web/site"

if [ "$serve" = 1 ]; then
  exec /usr/bin/python3 tools/web/serve.py --dir build/web/site --port "$port" --host "$host"
fi
