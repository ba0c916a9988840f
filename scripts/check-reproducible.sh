#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/check-reproducible.sh
# Makes the release artefacts (scripts/release.sh) twice from the source as it
# stands, in two work trees outside the clone whose folders have different
# names, one build after the other, and fails unless every artefact is the
# same bytes both times; scripts/artefact-diff.sh names what differs. The
# source is the work tree's tracked files, uncommitted changes included
# (git stash create); files git does not track are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
setup_groups test windows

source_commit=$(git stash create)
source_commit=${source_commit:-$(git rev-parse HEAD)}
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-reproducible.XXXXXX")
builds=(quillmere second-build-elsewhere)
at_exit rm -rf "$work"
at_exit git worktree prune

for build in "${builds[@]}"; do
    echo "check-reproducible: building the release in $work/$build" >&2
    git worktree add --quiet --detach "$work/$build" "$source_commit"
    at_exit git worktree remove --force "$work/$build"
    "$work/$build/scripts/release.sh" "$work/$build.dist" >"$work/$build.log" 2>&1 || {
        tail -n 40 "$work/$build.log" >&2
        echo "check-reproducible: the release in $work/$build failed (log above)" >&2
        exit 1
    }
done

status=0
first=$work/${builds[0]}.dist
second=$work/${builds[1]}.dist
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
