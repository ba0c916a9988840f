#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: check_installed.sh BUILD_DIR
# Installs the build into a scratch prefix and checks what a desktop reads
# from it: the desktop entry and the AppStream metainfo pass their validators,
# and every hicolor icon is a PNG of its folder's size.
set -euo pipefail
build=$1

for tool in desktop-file-validate appstreamcli file; do
    if ! command -v "$tool" >/dev/null; then
        echo "check_installed.sh: $tool is missing; scripts/setup.sh test installs it" >&2
        exit 1
    fi
done

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

id=example.quillmere.Quillmere
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --no-color "$prefix/share/metainfo/$id.metainfo.xml"

status=0
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if ! file -b "$icon" | grep -q "^PNG image data, $size x $size,"; then
        echo "check_installed.sh: $icon is not a ${size}x${size} PNG: $(file -b "$icon" 2>&1)" >&2
        status=1
    fi
done
exit "$status"
