#!/usr/bin/env bash
# Checks the sources' format, builds Tavelo with its tests and runs every test; then builds the
# tests again with AddressSanitizer and UndefinedBehaviorSanitizer and runs them once more.
# Last, the same module built for Windows as tavelo.scr and run under Wine.
# Between them, the fuzz targets run briefly (TAVELO_FUZZ_SECONDS each, default 30).
# TAVELO_SKIP_SANITIZERS=1 skips the second run, TAVELO_SKIP_FUZZ=1 the fuzzing and
# TAVELO_SKIP_WINDOWS=1 the Windows one. Then the web build: the headless launcher under node
# against the native one, and the page in headless Chromium (TAVELO_SKIP_WEB=1 skips it).
# Every test runs or the run fails: a test that cannot run here (a missing tool or privilege)
# fails with the reason instead of skipping, as it may in a narrower run of ctest.
# Each build is a preset of CMakePresets.json with a tree of its own (cmake --list-presets).
set -euo pipefail
cd "$(dirname "$0")"
export TAVELO_EVERY_TEST=1
# What every part of the run needs is installed once, here; the scripts below skip their own
# set-up (TAVELO_SET_UP).
if [ "${TAVELO_SKIP_WEB:-0}" != 1 ]; then
    scripts/setup.sh --web-tests
else
    scripts/setup.sh
fi
if [ "${TAVELO_SKIP_WINDOWS:-0}" != 1 ]; then windows/setup.sh; fi
export TAVELO_SET_UP=1
# Each build and its tests are a workflow preset; they take as many jobs as there are cores.
export CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" CTEST_PARALLEL_LEVEL="$(nproc)"

# The tracked sources keep the tree's one format (.clang-format; scripts/format.sh applies it).
scripts/format.sh --check

cmake --workflow --preset release

if [ "${TAVELO_SKIP_SANITIZERS:-0}" != 1 ]; then
    cmake --workflow --preset sanitize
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
