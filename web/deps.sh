#!/usr/bin/env bash
# Builds the libraries of the browser build with Emscripten from Debian's own source packages:
# SDL2, Bullet, SQLite, FreeType, SDL2_ttf, libsndfile and Recast/Detour, each into a folder of its
# own under the dependency cache, keyed by the package's version and this recipe, so a second run
# takes seconds. Prints the prefix folders (one a line) for the game's CMake configure.
#   web/deps.sh                       build what is missing, print the prefixes
#   JOBS=2 web/deps.sh                build with 2 jobs (default: the cores, at most 6)
#   LT_WEB_DEPS=/some/dir web/deps.sh where the cache lives
#                                     (default ${XDG_CACHE_HOME:-~/.cache}/lasttrain/web-deps)
# Needs root (or sudo) the first time: it adds Debian's source entries to apt when there are none.
# A source that Debian's mirror cannot give can be put by hand in $LT_WEB_DEPS/drop/ as the
# package's .orig tarball; it is used only when its SHA-256 is the one in Debian's signed .dsc.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${LT_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/lasttrain/web-deps}"
JOBS="${JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Every library is built for threads (the game's loader and navmesh bake run on worker threads):
# wasm code that shares memory must all be compiled with atomics.
# -O3 goes to the release flags only: CMake's configure checks link with the plain flags, and each
# optimised link costs seconds.
FLAGS="-pthread"
OPT="-O3"
EMVER="$(emcc -dumpversion 2>/dev/null || echo none)"

log() { echo "web/deps: $*" >&2; }
sudo_() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

ensure_sources() {
  # apt-get source needs deb-src entries: one for every deb entry of Debian's own sources file.
  if ! grep -rqs "^Types:.*deb-src\|^deb-src " /etc/apt/sources.list /etc/apt/sources.list.d/; then
    local src=/etc/apt/sources.list.d/debian.sources
    [ -f "$src" ] || { log "no $src to copy deb-src entries from; add deb-src lines for your Debian suite"; exit 1; }
    log "adding Debian source entries (/etc/apt/sources.list.d/lasttrain-deb-src.sources)"
    sed 's/^Types: deb$/Types: deb-src/' "$src" | sudo_ tee /etc/apt/sources.list.d/lasttrain-deb-src.sources >/dev/null
    sudo_ apt-get update -q >/dev/null
  fi
  command -v dpkg-source >/dev/null || sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q dpkg-dev >/dev/null
  command -v tclsh >/dev/null || sudo_ env DEBIAN_FRONTEND=noninteractive apt-get install -y -q tcl >/dev/null
}

# The version apt would fetch: the .dsc file name of `apt-get source --print-uris`.
version_of() {
  local dsc
  dsc="$(apt-get source -q --print-uris "$1" 2>/dev/null | awk -v p="$1_" 'index($2, p) == 1 && $2 ~ /\.dsc$/ {print $2; exit}')"
  [ -n "$dsc" ] || { log "apt knows no source package $1 (is there a deb-src entry? run apt-get update)"; exit 1; }
  dsc="${dsc#"$1"_}"
  echo "${dsc%.dsc}"
}

# Unpacks the source of package $1 into $2 (a fresh folder) with Debian's patches applied.
fetch() {
  local pkg="$1" dir="$2" ver
  ver="$(version_of "$pkg")"
  rm -rf "$dir" && mkdir -p "$dir"
  if (cd "$dir" && apt-get source -q "$pkg=$ver" >apt.log 2>&1); then
    return 0
  fi
  # The mirror gave the signed .dsc but not the tarball: take one from the drop folder, if its
  # checksum is the one the .dsc names.
  local dscfile="$dir/${pkg}_${ver}.dsc"
  [ -f "$dscfile" ] || (cd "$dir" && apt-get source -q --download-only --dsc-only "$pkg=$ver" >>apt.log 2>&1) || true
  local orig want
  orig="$(awk '/^Checksums-Sha256:/{f=1; next} f && /^ /{print $3} f && !/^ /{f=0}' "$dscfile" 2>/dev/null | grep '\.orig\.tar' | head -1)"
  want="$(awk '/^Checksums-Sha256:/{f=1; next} f && /^ /{print $1, $3} f && !/^ /{f=0}' "$dscfile" 2>/dev/null | awk -v o="$orig" '$2 == o {print $1}')"
  if [ -n "$orig" ] && [ -f "$CACHE/drop/$orig" ]; then
    if [ "$(sha256sum "$CACHE/drop/$orig" | cut -d' ' -f1)" != "$want" ]; then
      log "$CACHE/drop/$orig does not match the SHA-256 in Debian's $pkg $ver .dsc ($want); not used"
      return 1
    fi
    log "$pkg: Debian's mirror has no tarball; using $CACHE/drop/$orig (SHA-256 checked against the .dsc)"
    mkdir -p "$dir/$pkg-src" && tar -xf "$CACHE/drop/$orig" -C "$dir/$pkg-src" --strip-components=1
    return 0
  fi
  log "$pkg $ver: apt-get source failed ($(grep -m1 -E '^E:' "$dir/apt.log" || tail -1 "$dir/apt.log"))"
  [ -n "$orig" ] && log "  put Debian's $orig (SHA-256 $want) in $CACHE/drop/ to build it"
  return 1
}

srcdir() { find "$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

ecmake() {  # ecmake SRC BUILD PREFIX [cmake args...]
  local src="$1" build="$2" prefix="$3"
  shift 3
  emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_FLAGS="$FLAGS" -DCMAKE_CXX_FLAGS="$FLAGS" -DCMAKE_C_FLAGS_RELEASE="$OPT" \
    -DCMAKE_CXX_FLAGS_RELEASE="$OPT" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_FIND_ROOT_PATH="$DEPS_ROOTS" -DCMAKE_PREFIX_PATH=/ "$@" >"$build.configure.log" 2>&1 ||
    { tail -30 "$build.configure.log" >&2; return 1; }
  cmake --build "$build" -j"$JOBS" >"$build.build.log" 2>&1 || { tail -30 "$build.build.log" >&2; return 1; }
  cmake --install "$build" >"$build.install.log" 2>&1 || { tail -30 "$build.install.log" >&2; return 1; }
}

# --- One recipe per package: $1 source folder, $2 build folder, $3 install prefix ------------------
recipe_libsdl2() {
  ecmake "$1" "$2" "$3" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON \
    -DSDL_AUDIO=OFF -DSDL_STATIC_PIC=OFF
}
recipe_bullet() {
  ecmake "$1" "$2" "$3" -DBUILD_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DUSE_DOUBLE_PRECISION=OFF
}
recipe_recastnavigation() {
  ecmake "$1" "$2" "$3" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
}
recipe_freetype() {
  ecmake "$1" "$2" "$3" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
recipe_libsdl2_ttf() {
  ecmake "$1" "$2" "$3" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON
}
recipe_libsndfile() {
  ecmake "$1" "$2" "$3" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF \
    -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF
}
recipe_sqlite3() {
  # Debian ships SQLite's full source tree: its own build writes the one-file amalgamation (with
  # tclsh), which is compiled like any other file. The game's store is one connection on the main
  # thread; WAL needs no shared memory in exclusive locking mode.
  local src="$1" build="$2" prefix="$3"
  mkdir -p "$build" && (cd "$build" && "$src/configure" --disable-tcl >configure.log 2>&1 && make sqlite3.c >make.log 2>&1) ||
    { tail -20 "$build"/*.log >&2; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc $FLAGS $OPT -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_DQS=0 -DSQLITE_ENABLE_FTS5=0 -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$build/sqlite3ext.h" "$prefix/include/"
}

PACKAGES=(libsdl2 freetype libsdl2-ttf bullet sqlite3 libsndfile recastnavigation)
OPTIONAL=" recastnavigation "  # the game builds without it (no navigation), saying so

main() {
  command -v emcc >/dev/null || { log "emcc not found (apt-get install emscripten)"; exit 1; }
  ensure_sources
  mkdir -p "$CACHE"
  DEPS_ROOTS=""
  local pkg ver key prefix work start
  for pkg in "${PACKAGES[@]}"; do
    ver="$(version_of "$pkg")"
    key="$(printf '%s\n%s\n%s\n' "$EMVER" "$FLAGS $OPT" "$(declare -f "recipe_${pkg//-/_}")" | md5sum | cut -c1-8)"
    prefix="$CACHE/$pkg-$ver-$key"
    if [ ! -f "$prefix/.done" ]; then
      start=$SECONDS
      log "building $pkg $ver with Emscripten $EMVER ($JOBS jobs)"
      work="$CACHE/work/$pkg"
      rm -rf "$prefix" "$work"
      if ! fetch "$pkg" "$work/src"; then
        rm -rf "$work"
        if [[ "$OPTIONAL" == *" $pkg "* ]]; then log "$pkg: not built"; continue; fi
        exit 1
      fi
      "recipe_${pkg//-/_}" "$(srcdir "$work/src")" "$work/build" "$prefix" || { log "$pkg: build failed (logs in $work)"; exit 1; }
      date -u +%FT%TZ >"$prefix/.done"
      rm -rf "$work"
      log "$pkg: $((SECONDS - start)) s"
    fi
    DEPS_ROOTS="${DEPS_ROOTS:+$DEPS_ROOTS;}$prefix"
    echo "$prefix"
  done
}

main "$@"
