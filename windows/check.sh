#!/usr/bin/env bash
# Builds tavelo.scr with the MinGW-w64 cross compilers, 64-bit and 32-bit, checks that a second
# 64-bit build in a fresh tree gives the same file, and runs the Windows tests (tests/windows/,
# a native GoogleTest program) on each under Wine. Installs what it needs first
# (windows/setup.sh).
# Usage: windows/check.sh [BUILD_DIR]   (default: build-windows beside windows/; the 32-bit build
#        goes to BUILD_DIR-x86 and the test program to BUILD_DIR-tests)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-windows}"
jobs="$(nproc)"

windows/setup.sh
# The "windows-x64" and "windows-x86" presets: the root project with a MinGW-w64 tool chain
# builds windows/. A tree configured from windows/ alone, as before the presets, is configured
# afresh.
for tree in "$build" "$build-x86"; do
    if grep -qs '^CMAKE_HOME_DIRECTORY:INTERNAL=.*/windows$' "$tree/CMakeCache.txt"; then
        rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
    fi
done
cmake --preset windows-x64 -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"
cmake --preset windows-x86 -B "$build-x86" >/dev/null
cmake --build "$build-x86" -j"$jobs"
# The build is reproducible: the saver built once more in a fresh tree is the same file.
again="$(mktemp -d)"
cmake --preset windows-x64 -B "$again" >/dev/null
cmake --build "$again" -j"$jobs" --target tavelo >/dev/null
if cmp "$build/tavelo.scr" "$again/tavelo.scr"; then
    echo "a second build of tavelo.scr in a fresh tree is the same file"
else
    echo "FAIL: two builds of tavelo.scr from the same sources differ" >&2; rm -rf "$again"; exit 1
fi
rm -rf "$again"

# The tests ("windows-tests" preset) are registered once for each build, named x64.* and x86.*.
x64="$(realpath "$build")/tavelo.scr" x86="$(realpath "$build-x86")/tavelo.scr"
cmake --preset windows-tests -B "$build-tests" -DTAVELO_WINE_SCR="x64=$x64;x86=$x86" >/dev/null
cmake --build "$build-tests" -j"$jobs"
# Each test runs a Wine server, an X server and its programs: four at once at most.
started=$SECONDS
ctest --test-dir "$build-tests" -L wine --output-on-failure -j"$((jobs < 4 ? jobs : 4))"
echo "the Windows tests took $((SECONDS - started)) s"
