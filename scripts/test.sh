#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Quillmere with its tests and runs the whole suite headless: unit and
# window tests on Qt's offscreen platform, end-to-end tests against the real
# program in an Xvfb server. Then the same suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan/), and the draw engine under
# libFuzzer for a short, bounded run (clang, build-fuzz/).
# Every build folder here treats warnings as errors; build/ also compiles the
# benchmarks, so they keep building, without running them. Last, the Windows
# program, cross-built with MinGW-w64 and tested under Wine (test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh test
jobs=$(nproc)

cmake -S . -B build -DBUILD_TESTING=ON -DQUILLMERE_WERROR=ON -DQUILLMERE_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# --- The whole suite under ASan and UBSan -----------------------------------
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DBUILD_TESTING=ON -DQUILLMERE_WERROR=ON -DQUILLMERE_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build build-asan -j"$jobs"

# Leaks are checked too; Qt itself is not instrumented, and the few libraries
# below it that keep memory to the end on purpose are named in lsan.supp.
leaks=1
probe=$(ASAN_OPTIONS=detect_leaks=1 build-asan/tests/tst_entry_value 2>&1 >/dev/null || true)
if grep -q 'LeakSanitizer has encountered a fatal error' <<<"$probe"; then
    echo "test.sh: LeakSanitizer cannot stop threads on this machine (ptrace is not allowed);" \
        "the asan run checks memory errors and undefined behaviour, but not leaks" >&2
    leaks=0
fi
export ASAN_OPTIONS="detect_leaks=$leaks:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/robustness/lsan.supp"
asan_log=build-asan/ctest-output.log
# The .deb was checked in build/; packing the sanitized program adds nothing.
if ! ctest --test-dir build-asan --output-on-failure -j"$jobs" -LE package 2>&1 | tee "$asan_log"; then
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
    ctest --test-dir build-asan --output-on-failure -R "^($(IFS='|'; echo "${crashed[*]}"))\$"
fi
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# --- libFuzzer: every committed seed once, then QUILLMERE_FUZZ_SECONDS of fuzzing
cmake -S . -B build-fuzz -DBUILD_TESTING=ON -DQUILLMERE_WERROR=ON -DQUILLMERE_FUZZ=ON -DQUILLMERE_BENCHMARKS=OFF \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --target fuzz_game -j"$jobs"
ctest --test-dir build-fuzz -L fuzz --output-on-failure

# --- The Windows program: cross-built, its suite, installer and zip under Wine
scripts/test-windows.sh
