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
# Then the Windows program, cross-built with MinGW-w64 and tested under Wine
# (test-windows.sh). Last, the release artefacts built twice from folders of
# different names must be the same bytes (check-reproducible.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

setup_groups test
jobs=$(nproc)

scripts/check-format.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"
ctest --preset dev -j"$jobs"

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

# --- The Windows program: cross-built, its suite, installer and zip under Wine
scripts/test-windows.sh

# --- Every artefact a function of the source alone ---------------------------
scripts/check-reproducible.sh
