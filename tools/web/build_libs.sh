#!/usr/bin/env bash
# Builds the libraries of the web build with emscripten from Debian's own source packages of this
# release, into build/web-libs/prefix (static libraries, headers, pkg-config files). Nothing is
# fetched but those source packages: no emscripten ports, no other hosts. A library whose stamp
# names the same source version is not built again.
#   tools/web/build_libs.sh [PREFIX_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD/build/web-libs
prefix=${1:-$root/prefix}
src=$root/src
work=$root/work
mkdir -p "$prefix" "$src" "$work"
jobs=$(nproc 2>/dev/null || echo 2)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
flags="-O2"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get source needs a deb-src entry; one for the release this machine runs is added once.
ensure_deb_src() {
  if apt-get source --print-uris -qq zlib >/dev/null 2>&1; then return 0; fi
  local codename uri
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  uri=$(grep -rhoE '^(URIs:|deb) +[^ ]*debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/ \
    2>/dev/null | head -n 1 | awk '{print $2}' || true)
  if [ -z "$uri" ]; then
    echo "web libs: no Debian archive among the machine's package sources to take sources from" >&2
    exit 1
  fi
  echo "web libs: adding a source entry for $codename ($uri)"
  $sudo tee /etc/apt/sources.list.d/hokm-deb-src.sources >/dev/null <<EOF
Types: deb-src
URIs: $uri
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  $sudo apt-get update -qq
}

# The unpacked source of a Debian source package; prints its folder.
fetch() {
  local pkg=$1 ver dir
  ver=$(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n 1)
  [ -n "$ver" ] || { echo "web libs: no source package $pkg" >&2; exit 1; }
  dir=$src/$pkg-${ver#*:}
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$src/dl-$pkg"
    mkdir -p "$src/dl-$pkg"
    (cd "$src/dl-$pkg" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1 ||
      apt-get source -qq "$pkg=$ver")
    local unpacked
    unpacked=$(find "$src/dl-$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$unpacked" "$dir"
    rm -rf "$src/dl-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

stamp_ok() { [ "$(cat "$prefix/.stamp-$1" 2>/dev/null)" = "$2" ]; }
stamp() { echo "$2" >"$prefix/.stamp-$1"; }

# A CMake project: PKG, then its options.
cmake_lib() {
  local pkg=$1 dir b
  shift
  dir=$(fetch "$pkg")
  stamp_ok "$pkg" "$dir $*" && return 0
  echo "web libs: $pkg"
  b=$work/$pkg
  rm -rf "$b"
  emcmake cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_C_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  stamp "$pkg" "$dir $*"
}

# An autotools project: PKG, then its configure options.
autotools_lib() {
  local pkg=$1 dir b
  shift
  dir=$(fetch "$pkg")
  stamp_ok "$pkg" "$dir" && return 0
  echo "web libs: $pkg"
  b=$work/$pkg
  rm -rf "$b"
  cp -a "$dir" "$b"
  # Debian's sources come as the project keeps them, without the generated configure script.
  [ -x "$b/configure" ] || (cd "$b" && autoreconf -fi >"$b.log" 2>&1) ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  # Older scripts do not know the web's system name; automake's copies do.
  for f in config.sub config.guess; do
    [ ! -f "$b/$f" ] || cp /usr/share/automake-*/"$f" "$b/$f"
  done
  (cd "$b" && CFLAGS="$flags" emconfigure ./configure --host=wasm32-unknown-emscripten \
    --prefix="$prefix" --disable-shared --enable-static "$@" >>"$b.log" 2>&1 &&
    emmake make -j "$jobs" >>"$b.log" 2>&1 && emmake make install >>"$b.log" 2>&1) ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  stamp "$pkg" "$dir"
}

# SQLite: its one-file form is made by its own tools, built for this machine, then compiled.
sqlite_flags="-DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0"
sqlite_lib() {
  local dir b
  dir=$(fetch sqlite3)
  stamp_ok sqlite3 "$dir $sqlite_flags" && return 0
  echo "web libs: sqlite3"
  b=$work/sqlite3
  rm -rf "$b"
  mkdir -p "$b"
  (cd "$b" && "$dir/configure" --disable-tcl >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1 &&
    emcc $flags $sqlite_flags -c sqlite3.c -o sqlite3.o >>"$b.log" 2>&1 && emar rcs libsqlite3.a sqlite3.o) ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  cp "$b/libsqlite3.a" "$prefix/lib/"
  cp "$b/sqlite3.h" "$dir/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$b/sqlite3.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: sqlite3
Description: SQLite for the web build
Version: $(cat "$dir/VERSION")
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
  stamp sqlite3 "$dir $sqlite_flags"
}

# zlib has a configure script of its own (Debian's copy lacks what its CMake file names).
zlib_lib() {
  local dir b
  dir=$(fetch zlib)
  stamp_ok zlib "$dir" && return 0
  echo "web libs: zlib"
  b=$work/zlib
  rm -rf "$b"
  cp -a "$dir" "$b"
  (cd "$b" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" >"$b.log" 2>&1 &&
    emmake make -j "$jobs" libz.a >>"$b.log" 2>&1 && emmake make install >>"$b.log" 2>&1) ||
    { tail -n 30 "$b.log" >&2; exit 1; }
  stamp zlib "$dir"
}

ensure_deb_src
command -v emcc >/dev/null || { echo "web libs: emcc is missing (package emscripten)" >&2; exit 1; }

# nlohmann-json is headers only, the same for every target: Debian's own copy.
[ -f /usr/include/nlohmann/json.hpp ] || { echo "web libs: nlohmann-json3-dev is missing" >&2; exit 1; }
mkdir -p "$prefix/include"
rm -rf "$prefix/include/nlohmann"
cp -a /usr/include/nlohmann "$prefix/include/"
zlib_lib
sqlite_lib
autotools_lib libsodium --disable-ssp --disable-asm --without-pthreads --disable-pie
if [ "${HOKM_WEB_LIBS:-all}" = all ]; then
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_ROOT="$prefix"
  cmake_lib freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  cmake_lib harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  cmake_lib libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DZLIB_ROOT="$prefix" \
    -DSDL2IMAGE_DEPS_SHARED=OFF
  cmake_lib libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF
  cmake_lib libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
  autotools_lib fribidi --disable-docs
fi
echo "web libs: ready in ${prefix#"$PWD"/}"
