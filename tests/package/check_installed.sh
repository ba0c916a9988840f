#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: check_installed.sh BUILD_DIR
# Installs the build into a scratch prefix and checks what a desktop reads
# from it: the desktop entry and the AppStream metainfo pass their validators,
# every hicolor icon is a PNG of its folder's size, the manual page renders
# without a warning and lists the options --help lists, and the metainfo
# names the releases the changelog names.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
build=$1

require_tools check_installed.sh test desktop-file-validate appstreamcli file man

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

manual=$prefix/share/man/man1/quillmere.1.gz
# As lintian renders it; groff's and man's warnings go to stderr.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "check_installed.sh: $manual renders with warnings:" >&2
    echo "$warnings" >&2
    status=1
fi

# The options are the lines that begin with a dash in --help, and the tagged
# paragraphs of the page's OPTIONS section.
options_in_help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quillmere" --help \
    | grep -E '^ +-' | grep -oE -- '--?[a-z][a-z-]*' | sort)
options_in_manual=$(zcat "$manual" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' | grep -A1 '^\.TP' \
    | grep -oE -- '(\\-)+[a-z][a-z-]*' | sed 's/\\//g' | sort)
if [ "$options_in_help" != "$options_in_manual" ]; then
    echo "check_installed.sh: the manual page's options differ from --help's:" >&2
    diff <(echo "$options_in_help") <(echo "$options_in_manual") >&2 || true
    status=1
fi

changelog_versions=$(zcat "$prefix/share/doc/quillmere/changelog.gz" | sed -nE 's/^quillmere \(([^)]*)\).*/\1/p')
metainfo_versions=$(grep -oE '<release version="[^"]*"' "$prefix/share/metainfo/$id.metainfo.xml" | cut -d'"' -f2)
if [ -z "$changelog_versions" ] || [ "$changelog_versions" != "$metainfo_versions" ]; then
    echo "check_installed.sh: the changelog's releases ($(paste -sd' ' <<<"$changelog_versions"))" \
        "differ from the metainfo's ($(paste -sd' ' <<<"$metainfo_versions"))" >&2
    status=1
fi
exit "$status"
