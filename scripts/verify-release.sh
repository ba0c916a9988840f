#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/verify-release.sh [--repo REPO] DIR/SHA256SUMS
# Rebuilds a release and reports, file by file, whether each artefact
# SHA256SUMS lists is the one the rebuild makes. The commit is the one the
# release's source archive names (beside SHA256SUMS, its hash checked first);
# it is cloned from REPO (a path or URL; by default the repository this
# script is in) into a folder of its own and built with scripts/release.sh.
# Exits 0 when every file matches, 1 otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/lib.sh"

repo=$here
if [ "${1:-}" = --repo ]; then
    repo=$2
    shift 2
fi
[ $# -eq 1 ] || { echo "usage: $0 [--repo REPO] DIR/SHA256SUMS" >&2; exit 2; }
sums=$(realpath "$1")
release_dir=$(dirname "$sums")

source_archive=$(sed -n 's/^[0-9a-f]\{64\}  \(quillmere-.*-src\.tar\.gz\)$/\1/p' "$sums")
[ -n "$source_archive" ] || { echo "verify-release: $sums lists no source archive" >&2; exit 1; }
(cd "$release_dir" && grep -F "  $source_archive" "$sums" | sha256sum --check --quiet --strict) || {
    echo "verify-release: $source_archive is not the one $sums lists" >&2
    exit 1
}
commit=$(gzip -dc "$release_dir/$source_archive" | git get-tar-commit-id) || true
[ -n "$commit" ] || { echo "verify-release: $source_archive names no commit" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-verify.XXXXXX")
at_exit rm -rf "$work"
echo "verify-release: rebuilding $commit from $repo in $work" >&2
git clone --quiet --no-checkout "$repo" "$work/quillmere"
git -C "$work/quillmere" checkout --quiet --detach "$commit"
"$work/quillmere/scripts/release.sh" "$work/dist" >"$work/release.log" 2>&1 || {
    tail -n 40 "$work/release.log" >&2
    echo "verify-release: the rebuild failed (log above)" >&2
    exit 1
}

status=0
while read -r hash name; do
    rebuilt=$work/dist/$name
    if [ ! -f "$rebuilt" ]; then
        echo "$name: NOT REBUILT"
        status=1
    elif [ "$(sha256sum <"$rebuilt" | cut -d' ' -f1)" = "$hash" ]; then
        echo "$name: matches"
    else
        echo "$name: DIFFERS (rebuilt $(sha256sum <"$rebuilt" | cut -d' ' -f1))"
        status=1
    fi
done <"$sums"
exit "$status"
