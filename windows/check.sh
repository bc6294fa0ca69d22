#!/usr/bin/env bash
# Builds the native tavelo.scr with the MinGW-w64 cross compiler and runs it under Wine with the
# tests in windows/test. Installs what it needs first (windows/setup.sh).
# Usage: windows/check.sh [BUILD_DIR]   (default: build-windows beside windows/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"

windows/setup.sh
cmake -S windows -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/windows/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DTAVELO_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
windows/test/wine_test.sh "$build/tavelo.scr"
