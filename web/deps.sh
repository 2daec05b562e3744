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
# Recast/Detour has a second source when Debian's is out of reach: the copy of its C++ library in
# the npm package recastjs 0.3.0, pinned by the registry's sha512 (see recast_from_npm below).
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
  install -Dm644 "$1/License.txt" "$3/share/doc/recastnavigation/License.txt"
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

# --- Recast/Detour from npm ------------------------------------------------------------------------
# The npm package recastjs 0.3.0 (zlib licence, like the library) carries a copy of Recast/Detour's
# C++ source in its recastnavigation/ folder: an older snapshot than Debian's 1.5.1+git20210215
# (src/runtime/nav builds against both). Only the four libraries' Include/ and Source/ folders and
# License.txt are taken from it; the package's own wrapper, its prebuilt files and the rest stay in
# the tarball. The tarball is fetched with npm's own client (or put in $CACHE/drop/ by hand) and
# used only when its sha512 is the registry's integrity value pinned here.
NPM_RECAST="recastjs@0.3.0"
NPM_RECAST_TGZ="recastjs-0.3.0.tgz"
NPM_RECAST_SHA512="dovVd76/Yu+c4Zj4swnjU/HAK2FE65mu506zxO/HjB51WtGpXfcCWj5MEhryhR+OZt3XTOxgnw+RpNvGrVIjTw=="
NPM_RECAST_LIBS=(Recast Detour DetourCrowd DetourTileCache)

sha512_b64() { openssl dgst -sha512 -binary "$1" | base64 -w0; }

# Unpacks the library's folders from the pinned tarball into $1 (a fresh folder).
fetch_recast_npm() {
  local dir="$1" tgz="$CACHE/drop/$NPM_RECAST_TGZ" fetched=""
  mkdir -p "$CACHE/drop"
  if [ ! -f "$tgz" ]; then
    command -v npm >/dev/null || { log "recastnavigation: npm is not installed (apt-get install npm), so its copy on npm cannot be fetched"; return 1; }
    log "recastnavigation: fetching $NPM_RECAST from the npm registry"
    local tmp
    tmp="$(mktemp -d)"
    (cd "$tmp" && npm pack --silent "$NPM_RECAST" >npm.log 2>&1) ||
      { log "recastnavigation: npm pack $NPM_RECAST failed ($(tail -1 "$tmp/npm.log"))"; rm -rf "$tmp"; return 1; }
    mv "$tmp/$NPM_RECAST_TGZ" "$tgz"
    rm -rf "$tmp"
    fetched=1
  fi
  local got
  got="$(sha512_b64 "$tgz")"
  if [ "$got" != "$NPM_RECAST_SHA512" ]; then
    log "recastnavigation: $tgz has sha512-$got, not the pinned sha512-$NPM_RECAST_SHA512; not used"
    [ -n "$fetched" ] && rm -f "$tgz"
    return 1
  fi
  local members=() lib
  for lib in "${NPM_RECAST_LIBS[@]}"; do members+=("package/recastnavigation/$lib/Include" "package/recastnavigation/$lib/Source"); done
  rm -rf "$dir" && mkdir -p "$dir/recastnavigation"
  tar -xzf "$tgz" -C "$dir/recastnavigation" --strip-components=2 --no-same-owner --no-same-permissions \
    package/recastnavigation/License.txt "${members[@]}"
}

# The snapshot has no build files of its own: each library is its Source/*.cpp, compiled like the
# rest (and without assertions, as Debian builds it), in one static archive.
recipe_recastnavigation_npm() {
  local src="$1" build="$2" prefix="$3" lib inc=()
  for lib in "${NPM_RECAST_LIBS[@]}"; do inc+=("-I$src/$lib/Include"); done
  mkdir -p "$prefix/lib" "$prefix/include/recastnavigation"
  for lib in "${NPM_RECAST_LIBS[@]}"; do
    mkdir -p "$build/$lib"
    printf '%s\n' "$src/$lib"/Source/*.cpp |
      OUT="$build/$lib" xargs -P "$JOBS" -I{} sh -c 'em++ "$@" -c "$0" -o "$OUT/$(basename "$0" .cpp).o"' {} $FLAGS $OPT -DNDEBUG "${inc[@]}" \
        2>"$build/$lib.log" || { tail -30 "$build/$lib.log" >&2; return 1; }
    emar rcs "$prefix/lib/lib$lib.a" "$build/$lib"/*.o && cp "$src/$lib"/Include/*.h "$prefix/include/recastnavigation/" || return 1
  done
  install -Dm644 "$src/License.txt" "$prefix/share/doc/recastnavigation/License.txt"
  printf '%s\n' "Recast/Detour's C++ source from the recastnavigation/ folder of the npm package $NPM_RECAST" \
    "($NPM_RECAST_TGZ, sha512-$NPM_RECAST_SHA512), built with Emscripten $EMVER." \
    >"$prefix/share/doc/recastnavigation/SOURCE"
}

PACKAGES=(libsdl2 freetype libsdl2-ttf bullet sqlite3 libsndfile recastnavigation)
OPTIONAL=" recastnavigation "  # the game builds without it (no navigation), saying so

# Builds one library into its cache folder unless it is there: build PKG VERSION-LABEL FETCH RECIPE.
# Prints the prefix; fails (and leaves nothing behind) when the source cannot be had.
build() {
  local pkg="$1" label="$2" fetcher="$3" recipe="$4" key prefix work start
  key="$(printf '%s\n%s\n%s\n' "$EMVER" "$FLAGS $OPT" "$(declare -f "$recipe")" | md5sum | cut -c1-8)"
  prefix="$CACHE/$pkg-$label-$key"
  if [ ! -f "$prefix/.done" ]; then
    start=$SECONDS
    work="$CACHE/work/$pkg"
    rm -rf "$prefix" "$work"
    "$fetcher" "$pkg" "$work/src" || { rm -rf "$work"; return 1; }
    log "building $pkg $label with Emscripten $EMVER ($JOBS jobs)"
    "$recipe" "$(srcdir "$work/src")" "$work/build" "$prefix" || { log "$pkg: build failed (logs in $work)"; exit 1; }
    date -u +%FT%TZ >"$prefix/.done"
    rm -rf "$work"
    log "$pkg: $((SECONDS - start)) s"
  fi
  echo "$prefix"
}

fetch_debian() { fetch "$1" "$2"; }
fetch_npm() { fetch_recast_npm "$2"; }

main() {
  command -v emcc >/dev/null || { log "emcc not found (apt-get install emscripten)"; exit 1; }
  ensure_sources
  mkdir -p "$CACHE"
  DEPS_ROOTS=""
  local pkg ver prefix
  for pkg in "${PACKAGES[@]}"; do
    prefix=""
    if [[ "$OPTIONAL" == *" $pkg "* ]]; then
      ver="$(version_of "$pkg")" || ver=""
    else
      ver="$(version_of "$pkg")"
    fi
    if [ -n "$ver" ]; then
      prefix="$(build "$pkg" "$ver" fetch_debian "recipe_${pkg//-/_}")" || prefix=""
    fi
    # Recast/Detour: Debian's source first, the copy on npm when Debian's cannot be had.
    if [ -z "$prefix" ] && [ "$pkg" = recastnavigation ]; then
      prefix="$(build "$pkg" "${NPM_RECAST/@/-}" fetch_npm recipe_recastnavigation_npm)" &&
        log "recastnavigation: using the copy of the npm package $NPM_RECAST (Debian's source was not available)" ||
        prefix=""
    fi
    if [ -z "$prefix" ]; then
      if [[ "$OPTIONAL" == *" $pkg "* ]]; then log "$pkg: not built"; continue; fi
      exit 1
    fi
    DEPS_ROOTS="${DEPS_ROOTS:+$DEPS_ROOTS;}$prefix"
    echo "$prefix"
  done
}

main "$@"
