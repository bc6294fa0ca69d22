#!/usr/bin/env bash
# Builds Tavelo with its tests and runs every test; then builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs them once more.
# Last, the same module built for Windows as tavelo.scr and run under Wine.
# Between them, the fuzz targets run briefly (TAVELO_FUZZ_SECONDS each, default 30).
# TAVELO_SKIP_SANITIZERS=1 skips the second run, TAVELO_SKIP_FUZZ=1 the fuzzing and
# TAVELO_SKIP_WINDOWS=1 the Windows one. Then the web build: the headless launcher under node
# against the native one, and the page in headless Chromium (TAVELO_SKIP_WEB=1 skips it).
# Every test runs or the run fails: a test that cannot run here (a missing tool or privilege)
# fails with the reason instead of skipping, as it may in a narrower run of ctest.
set -euo pipefail
cd "$(dirname "$0")"
export TAVELO_EVERY_TEST=1
scripts/setup.sh
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVELO_TESTS=ON -DTAVELO_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ "${TAVELO_SKIP_SANITIZERS:-0}" != 1 ]; then
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTAVELO_TESTS=ON -DTAVELO_SANITIZE=ON \
          -DTAVELO_WERROR=ON >/dev/null
    cmake --build build-sanitize -j"$jobs"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
fi

if [ "${TAVELO_SKIP_FUZZ:-0}" != 1 ]; then
    fuzz/run.sh "${TAVELO_FUZZ_SECONDS:-30}"
fi

if [ "${TAVELO_SKIP_WINDOWS:-0}" != 1 ]; then
    windows/check.sh
fi

if [ "${TAVELO_SKIP_WEB:-0}" != 1 ]; then
    scripts/web-check.sh build
fi
