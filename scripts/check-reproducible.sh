#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/check-reproducible.sh [--test]
# Makes the release artefacts (scripts/release.sh) twice from the source as it
# stands, in two work trees outside the clone whose folders have different
# names, one build after the other, and fails unless every artefact is the
# same bytes both times; scripts/artefact-diff.sh names what differs. The
# source is the work tree's tracked files, uncommitted changes included
# (git stash create); files git does not track are left out.
#
# The first build compiles everything afresh, as a release is made. The second
# may take objects from the compiler cache when the caller set one up
# (use_compiler_cache): compiled in an earlier run, at another time, so a
# difference between them and a fresh compile shows here too. It goes without
# ccache's base_dir, which would rewrite the paths the compiler sees (and so
# the names in the debug information, which the .deb's build ID covers), and
# so it always stands in the same folder in the cache, where its compile
# commands, and with them its cache keys, stay the same from run to run.
#
# With --test, the first build's files are tested as they ship before the
# second is made: the .deb by tests/package/check_deb.sh, the installer and
# the zip played under Wine by tests/e2e/windows/run.sh.
set -euo pipefail
test_release=0
[ "${1:-}" != --test ] || test_release=1
cd "$(dirname "$0")/.."
source scripts/lib.sh
setup_groups test windows

source_commit=$(git stash create)
source_commit=${source_commit:-$(git rev-parse HEAD)}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-reproducible.XXXXXX")
at_exit rm -rf "$work"
# One check at a time holds the second build's folder; what a stopped check
# left there is its own.
second_work=$quillmere_cache/release-check
mkdir -p "$second_work"
exec 8>"$second_work.lock"
flock 8
rm -rf "${second_work:?}"/*
at_exit rm -rf "$second_work/second-build-elsewhere" "$second_work/second-build-elsewhere.dist" \
    "$second_work/second-build-elsewhere.log"
at_exit git worktree prune
git worktree prune

first=$work/quillmere.dist
second=$second_work/second-build-elsewhere.dist

# make_release DIR NAME [COMMAND_PREFIX...]: the release in the work tree DIR/NAME.
make_release() {
    local dir=$1 build=$2
    shift 2
    echo "check-reproducible: building the release in $dir/$build" >&2
    git worktree add --quiet --detach "$dir/$build" "$source_commit"
    at_exit git worktree remove --force "$dir/$build"
    "$@" "$dir/$build/scripts/release.sh" "$dir/$build.dist" >"$dir/$build.log" 2>&1 || {
        tail -n 40 "$dir/$build.log" >&2
        echo "check-reproducible: the release in $dir/$build failed (log above)" >&2
        exit 1
    }
}

make_release "$work" quillmere without_compiler_cache
if ((test_release)); then
    version=$(project_version)
    echo "check-reproducible: checking the release's .deb" >&2
    bash tests/package/check_deb.sh --made "$work/quillmere/build-release-deb" "$version"
    echo "check-reproducible: playing the release's installer and zip under Wine" >&2
    tests/e2e/windows/run.sh --release "$first/quillmere-$version-win64-setup.exe" \
        "$first/quillmere-$version-win64.zip"
fi
make_release "$second_work" second-build-elsewhere env -u CCACHE_BASEDIR

status=0
for artefact in "$first"/*; do
    name=$(basename "$artefact")
    if [ ! -f "$second/$name" ]; then
        echo "check-reproducible: $name was made only once" >&2
        status=1
    elif ! scripts/artefact-diff.sh "$artefact" "$second/$name" >&2; then
        status=1
    fi
done
if ((status == 0)); then
    echo "check-reproducible: two builds gave the same bytes:"
    cat "$first/SHA256SUMS"
else
    echo "check-reproducible: two builds of the same source differ (above)" >&2
fi
exit "$status"
