#!/usr/bin/env bash
# Installs what the native Windows builds and their tests need on Debian 12, when it is missing:
# the MinGW-w64 cross compilers (64- and 32-bit) with their windres, Wine for 64-bit and 32-bit
# programs (wine32 is an i386 package, so that architecture is added to dpkg first), Xvfb,
# Xephyr (for a display of two monitors), xwd and xdotool, and GoogleTest and Xlib for the native
# test program that drives them.
set -euo pipefail
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    echo "setup: adding the i386 architecture for 32-bit Wine" >&2
    "${as_root[@]}" dpkg --add-architecture i386
fi
exec "$(dirname "$0")/../scripts/setup.sh" cmake g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 \
    g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine64 wine32:i386 xvfb xserver-xephyr \
    x11-apps xdotool libgtest-dev libx11-dev libxfixes-dev libxcomposite-dev
