#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/package-windows.sh [BUILD_DIR]    (default: build-windows)
# Makes the two Windows artefacts in dist-windows/ from this Linux machine:
#   quillmere-<version>-win64.zip        the portable program folder
#   quillmere-<version>-win64-setup.exe  a 64-bit installer (NSIS) of that folder
# The program comes from the cross build (the windows preset) in BUILD_DIR;
# the first run builds Qt for Windows into the cache, later runs reuse it. The
# folder holds what the program loads and the licences of what it ships,
# stripped; every DLL any of it imports is either in the folder or part of
# Windows, or the script stops. Their bytes follow the commit alone: every
# time stamp in them, strip's PE header and the entries' times included, is
# the commit's.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
build=${1:-build-windows}
use_reproducible_settings

setup_groups windows
configure_windows_build "$build"
cmake --build "$build" --target quillmere -j"$(nproc)"

version=$(project_version)
[ -n "$version" ] || { echo "package-windows: no version in CMakeLists.txt's project()" >&2; exit 1; }
name=quillmere-$version-win64
work=$(cd "$build" && pwd)/package
stage=$work/$name
rm -rf "$work"
mkdir -p "$stage/platforms" "$stage/imageformats" "$stage/styles" "$stage/licenses"

qt=$windows_qt_prefix
mingw=x86_64-w64-mingw32
runtime() { "$mingw-g++-posix" -print-file-name="$1"; }

# The program and what it carries beside itself (its number's face and that
# face's licence), as the build's install rules name them.
cmake --install "$build" --prefix "$work/install" --component program >/dev/null
cp -r "$work/install/bin/." "$stage/"
cp "$qt/bin/Qt6Core.dll" "$qt/bin/Qt6Gui.dll" "$qt/bin/Qt6Widgets.dll" "$stage/"
cp "$(runtime libstdc++-6.dll)" "$(runtime libgcc_s_seh-1.dll)" "$(runtime libwinpthread-1.dll)" "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
# The stage picture is a JPEG, the window's icon an ICO, both read through Qt.
cp "$qt/plugins/imageformats/qjpeg.dll" "$qt/plugins/imageformats/qico.dll" "$stage/imageformats/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

cp LICENSE "$stage/LICENSE.txt"
cp packaging/windows/Qt-NOTICE.txt "$stage/licenses/"
cp /usr/share/common-licenses/LGPL-3 "$stage/licenses/LGPL-3.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.txt"
# Debian's record of qt6-base's copyright, file by file, bundled libraries included.
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt-copyright.txt"
# libstdc++ and libgcc (GPL-3 with the GCC Runtime Library Exception), winpthreads (MIT).
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/MinGW-w64-copyright.txt"

find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$mingw-strip" --strip-unneeded {} +

# Every import is shipped here or is part of Windows: a system DLL (one Wine
# provides too) or an API set (api-ms-win-*, which Windows resolves itself).
windows_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
missing=$(find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec "$mingw-objdump" -p {} + |
    sed -n 's/^\s*DLL Name: //p' | sort -fu | grep -iv '^api-ms-win-' | while read -r dll; do
        [ -e "$stage/$dll" ] || [ -n "$(find "$windows_dlls" -maxdepth 1 -iname "$dll" -print -quit)" ] ||
            echo "$dll"
    done)
if [ -n "$missing" ]; then
    echo "package-windows: imported but neither shipped nor part of Windows:" "${missing//$'\n'/ }" >&2
    exit 1
fi

# Text files with Windows line ends, so Notepad shows them as they are meant.
find "$stage" -name '*.txt' -exec sed -i 's/\r\?$/\r/' {} +
# One time, one mode and one order for every entry, whoever builds it where:
# the zip's and the installer's bytes follow their contents. Zip writes
# local time, which is UTC here.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p dist-windows
zip_file=dist-windows/$name.zip
setup_file=dist-windows/$name-setup.exe
rm -f "$zip_file" "$setup_file"
(cd "$work" && find "$name" | LC_ALL=C sort | zip -X -9 -q "$OLDPWD/$zip_file" -@)

# The installer's list of files: installed and removed by name, folders last.
files=$work/files.nsh
{
    echo "!define SIZE_KB $(du -sk "$stage" | cut -f1)"
    echo '!macro InstallFiles'
    (cd "$stage" && find . -type d | LC_ALL=C sort) | while read -r dir; do
        dir=${dir#.}
        echo "    SetOutPath \"\$INSTDIR${dir//\//\\}\""
        find "$stage$dir" -maxdepth 1 -type f | LC_ALL=C sort | sed 's/.*/    File "&"/'
    done
    echo '!macroend'
    echo '!macro RemoveFiles'
    (cd "$stage" && find . -type f | LC_ALL=C sort) | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
    echo '!macroend'
} >"$files"
makensis -V2 -DVERSION="$version" -DFILES="$files" -DICON="$PWD/assets/quillmere.ico" \
    -DOUTFILE="$PWD/$setup_file" packaging/windows/quillmere.nsi

ls -l "$zip_file" "$setup_file"
echo "package-windows: program folder $(du -sk "$stage" | cut -f1) KiB in $(find "$stage" -type f | wc -l) files"
