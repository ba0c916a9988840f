#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/release.sh [OUT_DIR]    (default: dist)
# Makes a release of the checked-out commit in OUT_DIR, each artefact from a
# build folder made afresh:
#   quillmere_<version>_<arch>.deb        the Debian package (scripts/build-deb.sh)
#   quillmere-<version>-win64.zip         the portable Windows folder and
#   quillmere-<version>-win64-setup.exe   its installer (scripts/package-windows.sh)
#   quillmere-<version>-src.tar.gz        the source (git archive; it names its commit)
#   SHA256SUMS                            the hash of each
# Every byte follows the commit alone, so anyone can rebuild the release and
# compare (scripts/verify-release.sh); docs/releasing.md says how. The work
# tree must hold the commit as it is: a release of uncommitted files could
# never be rebuilt.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
out=${1:-dist}

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release: the work tree differs from the commit; commit or stash first" >&2
    exit 1
fi
use_reproducible_settings
version=$(project_version)
arch=$(dpkg --print-architecture)
commit=$(git rev-parse HEAD)

rm -rf "$out"
mkdir -p "$out"

rm -rf build-release-deb
deb=$(scripts/build-deb.sh build-release-deb | tail -n 1)
cp "$deb" "$out/"

rm -rf build-release-windows
scripts/package-windows.sh build-release-windows >/dev/null
cp "dist-windows/quillmere-$version-win64.zip" "dist-windows/quillmere-$version-win64-setup.exe" "$out/"

# git archive writes the commit's time on every entry and names the commit in
# the archive's header (git get-tar-commit-id reads it); gzip -n leaves out
# its own name and time.
git archive --format=tar --prefix="quillmere-$version/" "$commit" | gzip -n -9 >"$out/quillmere-$version-src.tar.gz"

(cd "$out" && sha256sum -- "quillmere_${version}_$arch.deb" "quillmere-$version-win64.zip" \
    "quillmere-$version-win64-setup.exe" "quillmere-$version-src.tar.gz" >SHA256SUMS)
echo "release: $commit in $out/"
cat "$out/SHA256SUMS"
