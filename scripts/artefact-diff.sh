#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/artefact-diff.sh A B
# Says where two builds of one artefact part: nothing and exit 0 when they are
# the same bytes; otherwise, exit 1 and, for a .deb, .zip or .tar.gz, the
# members whose listing (mode, owner, time) or contents differ, each with the
# first byte that differs. Other files get that first byte alone. Where
# Debian's diffoscope is installed, `diffoscope A B` shows every difference.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 A B" >&2; exit 2; }
a=$1
b=$2
cmp -s "$a" "$b" && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# first_byte A B: where two files first part, and how many bytes differ.
first_byte() {
    local first count
    first=$(cmp "$1" "$2" 2>&1 | head -n 1 | sed 's/.* differ: //; s/^cmp: //') || true
    count=$(cmp -l "$1" "$2" 2>/dev/null | wc -l) || true
    echo "first at $first; $count bytes differ"
}

# compare_listings LIST_A LIST_B: the first line in which two listings part.
compare_listings() {
    diff "$1" "$2" | grep -m 4 '^[<>]' | sed 's/^/    /' || true
}

unpack() { # FILE INTO LISTING
    mkdir -p "$2"
    case $1 in
        *.deb)
            dpkg-deb -c "$1" >"$3.data"
            dpkg-deb -R "$1" "$2"
            # The ar archive's own members too.
            ar tv "$1" >"$3" ;;
        *.zip)
            zipinfo -l "$1" | tail -n +3 | head -n -1 >"$3"
            unzip -q "$1" -d "$2" ;;
        *.tar.gz | *.tgz)
            tar -tvzf "$1" >"$3"
            tar -xzf "$1" -C "$2" ;;
        *) return 1 ;;
    esac
}

echo "$a and $b differ: $(first_byte "$a" "$b")"
if unpack "$a" "$work/a" "$work/a.list" 2>/dev/null && unpack "$b" "$work/b" "$work/b.list" 2>/dev/null; then
    for listing in "" .data; do
        [ -f "$work/a.list$listing" ] || continue
        if ! cmp -s "$work/a.list$listing" "$work/b.list$listing"; then
            echo "  the member listings differ (mode, owner, size or time):"
            compare_listings "$work/a.list$listing" "$work/b.list$listing"
        fi
    done
    (cd "$work/a" && find . -type f | LC_ALL=C sort) >"$work/a.files"
    (cd "$work/b" && find . -type f | LC_ALL=C sort) >"$work/b.files"
    if ! cmp -s "$work/a.files" "$work/b.files"; then
        echo "  they hold different files:"
        compare_listings "$work/a.files" "$work/b.files"
    fi
    while read -r member; do
        [ -f "$work/b/$member" ] || continue
        cmp -s "$work/a/$member" "$work/b/$member" ||
            echo "  member ${member#./}: $(first_byte "$work/a/$member" "$work/b/$member")"
    done <"$work/a.files"
fi
command -v diffoscope >/dev/null && echo "  diffoscope $a $b shows every difference"
exit 1
