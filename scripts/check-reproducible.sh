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
# (use_compiler_cache): they were compiled at another time, in another folder,
# so a difference between them and a fresh compile shows here too.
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
builds=(quillmere second-build-elsewhere)
at_exit rm -rf "$work"
at_exit git worktree prune

first=$work/${builds[0]}.dist
second=$work/${builds[1]}.dist

# make_release NAME [COMMAND_PREFIX...]: the release in the work tree $work/NAME.
make_release() {
    local build=$1
    shift
    echo "check-reproducible: building the release in $work/$build" >&2
    git worktree add --quiet --detach "$work/$build" "$source_commit"
    at_exit git worktree remove --force "$work/$build"
    "$@" "$work/$build/scripts/release.sh" "$work/$build.dist" >"$work/$build.log" 2>&1 || {
        tail -n 40 "$work/$build.log" >&2
        echo "check-reproducible: the release in $work/$build failed (log above)" >&2
        exit 1
    }
}

make_release "${builds[0]}" without_compiler_cache
if ((test_release)); then
    version=$(project_version)
    echo "check-reproducible: checking the release's .deb" >&2
    bash tests/package/check_deb.sh --made "$work/${builds[0]}/build-release-deb" "$version"
    echo "check-reproducible: playing the release's installer and zip under Wine" >&2
    tests/e2e/windows/run.sh --release "$first/quillmere-$version-win64-setup.exe" \
        "$first/quillmere-$version-win64.zip"
fi
make_release "${builds[1]}"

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
