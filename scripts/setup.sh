#!/usr/bin/env bash
# Installs what Tavelo needs on Debian 12, when it is missing: as root directly, otherwise through
# sudo. Safe to run again; it installs nothing that is there.
#   scripts/setup.sh --run         building and running the program (./run.sh)
#   scripts/setup.sh               the same, and the tests with their servers (./test.sh)
#   scripts/setup.sh --web         building and running, and the web build (scripts/web.sh)
#   scripts/setup.sh --web-tests   the tests, the web build and its tests (scripts/web-check.sh)
#   scripts/setup.sh PACKAGE...    those packages only (windows/setup.sh uses that)
# A command that has set up all it needs at its start exports TAVELO_SET_UP=1, and then the
# scripts it runs check nothing again.
set -euo pipefail
[ "${TAVELO_SET_UP:-0}" = 1 ] && exit 0

# The compiler, the libraries that the build links and the font that the dialogs are drawn in:
# what debian/control's Build-Depends and Depends name, and no more.
run=(build-essential cmake pkg-config libpng-dev libfreetype-dev libfontconfig-dev
     fonts-liberation libsdl2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev
     libwayland-dev libxkbcommon-dev wayland-protocols)
# The tests' libraries, the servers and desktops that they start, the tools that drive and look
# at them, and the Debian tools of the package test: hundreds of megabytes that a user who only
# runs the saver never needs.
tests=(libgtest-dev libgmock-dev libbenchmark-dev openbox fonts-dejavu-core libcairo2-dev
       libxfixes-dev libxcomposite-dev xvfb xdotool x11-apps clang-14 libclang-rt-14-dev
       xscreensaver libxml2-utils dpkg-dev debhelper lintian mandoc xserver-xephyr
       sway swayidle grim wtype xwayland gnome-shell gnome-screenshot x11-utils dbus-daemon
       libglib2.0-dev weston kwin-wayland cage clang-format-14)
web=(emscripten nodejs)
case "${1:-}" in
    --run) packages=("${run[@]}") ;;
    "") packages=("${run[@]}" "${tests[@]}") ;;
    --web) packages=("${run[@]}" "${web[@]}") ;;
    --web-tests) packages=("${run[@]}" "${tests[@]}" "${web[@]}" chromium) ;;
    *) packages=("$@") ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
    exit 1
fi
echo "setup: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
