#!/usr/bin/env bash
# Installs what the native Windows build and its tests need on Debian 12, when it is missing:
# the MinGW-w64 cross compiler with its windres, 64-bit Wine, Xvfb, Xephyr (for a display of two
# monitors) and xdotool.
set -euo pipefail
exec "$(dirname "$0")/../scripts/setup.sh" cmake g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
    wine wine64 xvfb xserver-xephyr xdotool
