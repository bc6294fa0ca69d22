#!/usr/bin/env bash
# Builds the native tavelo.scr with the MinGW-w64 cross compiler and runs it under Wine with the
# tests in windows/test. Installs what it needs first (windows/setup.sh).
# Usage: windows/check.sh [BUILD_DIR]   (default: build-windows beside windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"

windows/setup.sh
# The "windows-x64" preset: the root project with the MinGW-w64 tool chain builds windows/. A
# tree configured from windows/ alone, as before the presets, is configured afresh.
if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/windows$' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake --preset windows-x64 -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)"
windows/test/wine_test.sh "$build/tavelo.scr"
