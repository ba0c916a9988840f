#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt 6.4.2 (qtbase) for 64-bit Windows from Debian's own qt6-base source
# package, cross-compiled with MinGW-w64, into a cache outside the clone, and
# prints the install prefix on its last line. Later runs find the finished
# cache and return at once; a build that stopped half-way is never taken for a
# finished one, since the prefix only gets its final name once installed.
#
# The host's Qt tools (moc, rcc, uic) of the same version serve the cross
# build, so the version here follows Debian 12's qt6-base.
#
# The DLLs are the same bytes on every machine: Qt is configured for a fixed
# prefix and installed into the cache with DESTDIR (its CMake files find
# themselves wherever they lie), the work folder's path is mapped away in
# every object, rcc and the linker take the source package's own date, and
# the toolchain file keeps the PE time stamp out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/lib.sh"
cd "$repo"
setup_groups windows
# Qt is built once per cache key: its thousand objects would only crowd the
# compiler cache the project's own builds use.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

qt_version=6.4.2
debian_version=6.4.2+dfsg-10
orig_tarball=qt6-base_6.4.2+dfsg.orig.tar.xz
orig_sha256=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e

# Only what the program and its tests use. Changing this list names a new
# cache, so an old build is never reused for another configuration.
features=(
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF -DFEATURE_zstd=OFF
    # Plugins nothing ships or tests: the Direct2D platform (the DirectWrite
    # font engine stays, since it hangs on direct2d, not on direct2d1_1) and GIF.
    -DFEATURE_direct2d1_1=OFF -DFEATURE_gif=OFF
    # Debian's source leaves out the Wintab header the tablet support needs.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
)
# The prefix Qt is configured for and records in Qt6Core.dll; nothing is ever
# installed there.
configured_prefix=/opt/quillmere-qt-$qt_version
config_key=$(printf '%s\n' "$debian_version" "${features[@]}" "$configured_prefix" \
    "$(cat "$repo/cmake/mingw-w64-x86_64.cmake")" | sha256sum | cut -c1-12)

cache=$quillmere_cache
prefix=$cache/qt-$qt_version-mingw64-$config_key
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "$prefix"
    exit 0
fi

# One build at a time: a second caller waits for the first and then finds its cache.
mkdir -p "$cache"
exec 9>"$cache/.qt-build.lock"
flock 9
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
    echo "$prefix"
    exit 0
fi

# apt-get source needs a deb-src entry. Rather than add one to the system's
# apt sources, a private apt configuration under the cache lists the system's
# own Debian entries as deb-src (so the same mirror serves them) and keeps its
# package lists there too; the system's apt configuration is left as it was.
apt_dir=$cache/apt-source
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
system_list=/etc/apt/sources.list.d/debian.sources
if [ -f "$system_list" ]; then
    sed -e 's/^Types:.*/Types: deb-src/' "$system_list" >"$apt_dir/sources.list.d/debian-src.sources"
else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$apt_dir/sources.list.d/debian-src.list"
fi
apt_private=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update -qq >&2

work=$cache/qt-$qt_version-work
rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo "build-qt-windows: fetching qt6-base $debian_version source" >&2
apt-get "${apt_private[@]}" source --download-only -qq "qt6-base=$debian_version" >/dev/null 2>&1 ||
    apt-get "${apt_private[@]}" source --download-only "qt6-base=$debian_version" >&2
echo "$orig_sha256  $orig_tarball" | sha256sum --check --strict --quiet || {
    echo "build-qt-windows: $orig_tarball does not have the expected SHA-256; stopping" >&2
    exit 1
}
dpkg-source -x --no-check qt6-base_*.dsc source >/dev/null

# The source package's own date stands for every clock the build would read.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l source/debian/changelog -S Timestamp)
export SOURCE_DATE_EPOCH
map_paths="-ffile-prefix-map=$work=/qt-build"

echo "build-qt-windows: configuring (log: $work/configure.log)" >&2
cmake -G Ninja -S source -B build \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$configured_prefix" \
    -DCMAKE_C_FLAGS="$map_paths" -DCMAKE_CXX_FLAGS="$map_paths" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    "${features[@]}" >configure.log 2>&1 || { tail -40 configure.log >&2; exit 1; }

echo "build-qt-windows: building, about 40 minutes on two cores (log: $work/build.log)" >&2
start=$(date +%s)
cmake --build build -j"$(nproc)" >build.log 2>&1 || { tail -40 build.log >&2; exit 1; }
rm -rf stage
DESTDIR="$work/stage" cmake --install build >install.log 2>&1 || { tail -40 install.log >&2; exit 1; }
mv "stage$configured_prefix" "$prefix"
echo "build-qt-windows: built in $(( $(date +%s) - start )) s" >&2
cd "$cache"
rm -rf "$work" "$apt_dir"
echo "$prefix"
