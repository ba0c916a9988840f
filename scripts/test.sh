#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the code's layout, builds Quillmere with its tests and runs the whole
# suite headless: unit and window tests on Qt's offscreen platform, end-to-end
# tests against the real program in an Xvfb server, the layering check. Then
# the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the draw engine under libFuzzer for a short, bounded run (clang). Each
# build folder is a CMake preset (CMakePresets.json): dev (build/), asan
# (build-asan/), fuzz (build-fuzz/); each treats warnings as errors, and dev
# also compiles the benchmarks, so they keep building, without running them.
# Then the Windows program, cross-built with MinGW-w64, its suite run under
# Wine (test-windows.sh). Last, the release: made once, its .deb checked and
# its installer and zip played under Wine, then made again from a folder of
# another name, and every artefact must be the same bytes
# (check-reproducible.sh).
#
# Every build but the release's first compiles through ccache, kept beside
# Qt for Windows in the cache (lib.sh's use_compiler_cache), so a later run
# compiles only what changed. When Qt for Windows is not in the cache yet, it
# is built in the background at the lowest priority while the Linux suites
# run, and the Windows steps wait for it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

setup_groups test windows
jobs=$(nproc)

# Returns at once when the cache holds it. Its output goes to a log beside the
# cache, shown when the build fails; a run stopped early leaves the build
# going, and the next run waits for it rather than starting another.
mkdir -p "$quillmere_cache"
qt_log=$quillmere_cache/build-qt-windows.log
nice -n 19 scripts/build-qt-windows.sh >"$qt_log" 2>&1 &
qt_build=$!

use_compiler_cache test.sh

scripts/check-format.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"
# The .deb is checked below as the release ships it, not built here once more.
ctest --preset dev -j"$jobs" -E '^debian_package$'

# --- The whole suite under ASan and UBSan -----------------------------------
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"

# Leaks are checked too; Qt itself is not instrumented, and the few libraries
# below it that keep memory to the end on purpose are named in lsan.supp.
leaks=1
probe=$(ASAN_OPTIONS=detect_leaks=1 build-asan/tests/tst_entry_value 2>&1 >/dev/null || true)
if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$probe"; then
    echo "test.sh: LeakSanitizer cannot stop threads on this machine (ptrace is not allowed);" \
        "the asan run checks memory errors and undefined behaviour, but not leaks" >&2
    leaks=0
fi
# The asan test preset adds the other sanitizer options to this one.
export ASAN_OPTIONS="detect_leaks=$leaks"
if ! ctest --preset asan -j"$jobs"; then
    # LeakSanitizer's own tracer now and then crashes as a process exits
    # ("Tracer caught signal 11"), a known fault of the sanitizer rather than
    # of the code under test. Only the tests whose own output shows that crash
    # run once more; any other failure stands.
    crashed=()
    while IFS=: read -r _ name; do
        if awk -v test="$name" '
                $0 ~ "^[0-9]+/[0-9]+ Test: " test "$" { inside = 1 }
                inside && /LeakSanitizer has encountered a fatal error/ { crashed = 1 }
                $0 ~ "^\"" test "\" end time:" { inside = 0 }
                END { exit !crashed }' build-asan/Testing/Temporary/LastTest.log; then
            crashed+=("$name")
        else
            echo "test.sh: $name failed under the sanitizers" >&2
            exit 1
        fi
    done <build-asan/Testing/Temporary/LastTestsFailed.log
    ((${#crashed[@]} > 0)) || exit 1
    echo "test.sh: LeakSanitizer's tracer crashed in ${crashed[*]}; running those once more" >&2
    ctest --preset asan -R "^($(IFS='|'; echo "${crashed[*]}"))\$"
fi
unset ASAN_OPTIONS

# --- libFuzzer: every committed seed once, then QUILLMERE_FUZZ_SECONDS of fuzzing
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
ctest --preset fuzz

# --- The Windows program: cross-built, its suite under Wine -------------------
if ! wait "$qt_build"; then
    tail -n 40 "$qt_log" >&2
    echo "test.sh: building Qt for Windows failed (log above, whole in $qt_log)" >&2
    exit 1
fi
scripts/test-windows.sh --suite-only

# --- The release: tested as it ships, and every artefact a function of the source
scripts/check-reproducible.sh --test
