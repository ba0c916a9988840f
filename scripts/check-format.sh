#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Usage: scripts/check-format.sh [--fix]
# Fails, naming each file, when clang-format (the version .clang-format names)
# would change any C++ file the project keeps under src, tests, bench or
# tools; with --fix it formats them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

clang_format=clang-format-14
require_tools check-format.sh test "$clang_format"
# Committed files and new ones not yet added, but nothing git ignores.
files=()
while read -r file; do
    if [ -f "$file" ]; then # not one removed but not yet committed
        files+=("$file")
    fi
done < <(git ls-files --cached --others --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
if [ "${1:-}" = --fix ]; then
    "$clang_format" -i "${files[@]}"
    exit 0
fi
# Each change it would make is reported as "FILE:LINE:COLUMN: error: ...".
if ! report=$("$clang_format" --dry-run --Werror "${files[@]}" 2>&1); then
    echo "check-format.sh: not laid out as .clang-format says (scripts/check-format.sh --fix formats them):" >&2
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/  \1/p' <<<"$report" | sort -u >&2
    exit 1
fi
