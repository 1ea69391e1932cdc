#!/usr/bin/env bash
# Builds the C libraries the engine links (SQLite, zlib, libpng, FreeType) for WebAssembly from
# Debian's own source packages: scripts/web_libraries.sh DIR. The sources are fetched with
# apt-get through a source list kept in DIR (the system's apt configuration stays as it is; apt
# checks the signatures of the indexes and the hashes of the files), the libraries are installed
# into DIR/prefix, and both are kept, so a second run does nothing.
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$dir/prefix
[ -f "$prefix/.complete" ] && exit 0

apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial" "$dir/src"
# The system's own Debian mirror; nothing about it is written into the project.
mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk '/^deb / {print $2; exit}' /etc/apt/sources.list)
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
    >"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$apt_dir/lists" -o Dir::Cache=/dev/null -q)
packages=(sqlite3 zlib libpng1.6 freetype)
if ! ls "$dir"/src/*.dsc >/dev/null 2>&1; then
    echo "web libraries: fetching the Debian sources of ${packages[*]}" >&2
    apt-get "${apt_opts[@]}" update >&2
    (cd "$dir/src" && apt-get "${apt_opts[@]}" source --download-only "${packages[@]}" >&2)
fi

# Unpacks a source package with Debian's patches applied; prints the folder.
unpack() {
    local dsc tree
    dsc=$(ls "$dir"/src/"$1"_*.dsc)
    tree=$dir/build/$1
    if [ ! -d "$tree" ]; then
        mkdir -p "$dir/build"
        # The .dsc's files were checked by apt against the signed index already.
        dpkg-source --no-check -x "$dsc" "$tree" >&2
    fi
    echo "$tree"
}

jobs=$(nproc)
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
cflags="-O2"

echo "web libraries: zlib" >&2
zlib=$(unpack zlib)
# Its CMake file needs a resource file that Debian's tarball leaves out; configure works.
(cd "$zlib" && CFLAGS=$cflags CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix" \
    && emmake make -j"$jobs" libz.a && emmake make install) >&2

echo "web libraries: libpng" >&2
png=$(unpack libpng1.6)
emcmake cmake -S "$png" -B "$dir/build/libpng-wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >&2
cmake --build "$dir/build/libpng-wasm" --parallel "$jobs" >&2
cmake --install "$dir/build/libpng-wasm" >&2

echo "web libraries: FreeType" >&2
ft=$(unpack freetype)
emcmake cmake -S "$ft" -B "$dir/build/freetype-wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >&2
cmake --build "$dir/build/freetype-wasm" --parallel "$jobs" >&2
cmake --install "$dir/build/freetype-wasm" >&2

echo "web libraries: SQLite" >&2
sqlite=$(unpack sqlite3)
# The amalgamation is made by the source tree's own build (it needs tclsh), then compiled alone.
mkdir -p "$dir/build/sqlite-amalgamation"
(cd "$dir/build/sqlite-amalgamation" && [ -f sqlite3.c ] ||
    { "$sqlite/configure" --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c sqlite3.h; }) >&2
(cd "$dir/build/sqlite-amalgamation" &&
    emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/") >&2
version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$prefix/include/sqlite3.h")
cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine, built for WebAssembly
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
touch "$prefix/.complete"
echo "web libraries: installed into $prefix" >&2
