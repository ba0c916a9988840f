#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: check_deb.sh BUILD_DIR VERSION
# Builds the .deb with CPack from BUILD_DIR, as the README says, and checks it
# without installing it: its name and version, the exact files it holds, that
# its Depends pulls in Qt, the C++ runtime and the big number's font, and that
# the program inside starts and reports its version.
set -euo pipefail
build=$1
version=$2

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 \
    || { cat "$out/cpack.log" >&2; exit 1; }
deb=$(find "$out" -maxdepth 1 -name 'quillmere_*.deb')
[ "$(basename "$deb")" = "quillmere_${version}_$(dpkg --print-architecture).deb" ] \
    || { echo "check_deb.sh: unexpected package file: ${deb:-none}" >&2; exit 1; }

status=0
fail() { echo "check_deb.sh: $*" >&2; status=1; }

[ "$(dpkg-deb -f "$deb" Package)" = quillmere ] || fail "package name is $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is $(dpkg-deb -f "$deb" Version)"

id=example.quillmere.Quillmere
expected=$(sort <<EOF_FILES
./usr/bin/quillmere
./usr/share/applications/$id.desktop
./usr/share/doc/quillmere/copyright
./usr/share/icons/hicolor/16x16/apps/$id.png
./usr/share/icons/hicolor/32x32/apps/$id.png
./usr/share/icons/hicolor/48x48/apps/$id.png
./usr/share/icons/hicolor/64x64/apps/$id.png
./usr/share/icons/hicolor/128x128/apps/$id.png
./usr/share/icons/hicolor/256x256/apps/$id.png
./usr/share/metainfo/$id.metainfo.xml
EOF_FILES
)
# Regular files only: directories are implied by them.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
if [ "$files" != "$expected" ]; then
    fail "the package holds other files than expected:"
    diff <(echo "$expected") <(echo "$files") >&2 || true
fi

depends=$(dpkg-deb -f "$deb" Depends)
depended_on=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")  # names only, one a line
for package in fonts-liberation libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 libc6; do
    grep -Fxq "$package" <<<"$depended_on" || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$out/root"
reported=$(env -u DISPLAY -u WAYLAND_DISPLAY "$out/root/usr/bin/quillmere" --version) \
    || fail "the packaged program's --version failed"
[ "$reported" = "Quillmere $version" ] || fail "the packaged program reports '$reported'"
exit "$status"
