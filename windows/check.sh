#!/usr/bin/env bash
# Builds tavelo.scr with the MinGW-w64 cross compilers, 64-bit (build-windows/) and 32-bit
# (build-windows-x86/), checks that a second 64-bit build in a fresh tree gives the same file, and
# runs the Windows tests (tests/windows/, a native GoogleTest program in build-windows-tests/) on
# each under Wine: the workflow presets windows-x64, windows-x86 and windows-tests. Installs what
# it needs first (windows/setup.sh).
# Usage: windows/check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$#" -eq 0 ] || { echo "usage: windows/check.sh" >&2; exit 2; }
# The build steps take as many jobs as there are cores; each test runs a Wine server, an X server
# and its programs, so the test preset runs four at once at most.
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

windows/setup.sh
cmake --workflow --preset windows-x64 >/dev/null
cmake --workflow --preset windows-x86 >/dev/null
# The build is reproducible: the saver built once more in a fresh tree is the same file.
again="$(mktemp -d)"
trap 'rm -rf "$again"' EXIT
cmake --preset windows-x64 -B "$again" >/dev/null
cmake --build "$again" --target tavelo >/dev/null
if cmp build-windows/tavelo.scr "$again/tavelo.scr"; then
    echo "a second build of tavelo.scr in a fresh tree is the same file"
else
    echo "FAIL: two builds of tavelo.scr from the same sources differ" >&2; exit 1
fi
# The tests are registered once for each build, named x64.* and x86.*.
started=$SECONDS
cmake --workflow --preset windows-tests
echo "the Windows tests took $((SECONDS - started)) s, their build included"
