#!/usr/bin/env bash
# What ./run.sh and ./test.sh ask the package tools for on a machine that has none of it, as a
# user with sudo: dpkg-query, apt-get, sudo and id are stand-ins on PATH that record their
# arguments, and apt-get refuses to install, so that nothing is installed and the scripts stop
# there. ./run.sh must ask for what the build and the program need (all that debian/control's
# Build-Depends and Depends name) and for none of the tests' servers, desktops and tools.
set -euo pipefail
source="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# Every package is missing, or every one is there when TEST_ALL_INSTALLED is set.
[ -n "${TEST_ALL_INSTALLED:-}" ] && { printf 'install ok installed'; exit 0; }
exit 1
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >> "$TEST_LOG"
[ "$1" = install ] && exit 100
exit 0
STUB
cat > "$work/bin/sudo" <<'STUB'
#!/bin/sh
echo "sudo $1" >> "$TEST_LOG"
exec "$@"
STUB
cat > "$work/bin/id" <<'STUB'
#!/bin/sh
echo 1000
STUB
chmod +x "$work/bin"/*

# run SCRIPT ARG...: the script's run with the stand-ins; the packages it asked apt-get to
# install, one a line, in $work/asked.
run() {
    : > "$work/log"
    env -u TAVELO_SET_UP PATH="$work/bin:$PATH" TEST_LOG="$work/log" "$@" \
        >"$work/out" 2>&1 && { fail "$* went on although apt-get install failed"; return; }
    grep '^apt-get install' "$work/log" | tr ' ' '\n' | grep -v '^-' |
        tail -n +3 | sort -u > "$work/asked" || true
    grep -qx 'sudo apt-get' "$work/log" || fail "$* did not go through sudo as a user"
}

run "$source/run.sh"
# What the package's build and the installed program depend on, from debian/control.
awk '/^[A-Za-z-]+:/ { field = $1 } field == "Build-Depends:" || field == "Depends:"' \
    "$source/debian/control" |
    sed 's/^[A-Za-z-]*://' | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//' |
    grep -v -e '^$' -e '^\$' -e '^debhelper-compat$' -e ':' | sort -u > "$work/package-needs"
missing="$(comm -23 "$work/package-needs" "$work/asked" | tr '\n' ' ')"
[ -z "$missing" ] || fail "./run.sh does not ask for $missing"
for p in build-essential cmake; do
    grep -qx "$p" "$work/asked" || fail "./run.sh does not ask for $p"
done
test_only=(libgtest-dev libbenchmark-dev xvfb xdotool openbox xscreensaver lintian debhelper
           clang-14 sway swayidle grim wtype gnome-shell gnome-screenshot xserver-xephyr chromium)
for p in "${test_only[@]}"; do
    grep -qx "$p" "$work/asked" && fail "./run.sh asks for $p, which only the tests need"
done
echo "ok: ./run.sh asks for $(wc -l < "$work/asked") packages: $(tr '\n' ' ' < "$work/asked")"

TAVELO_SKIP_WEB=1 TAVELO_SKIP_WINDOWS=1 run "$source/test.sh"
for p in "${test_only[@]}" cmake libsdl2-dev; do
    [ "$p" = chromium ] && continue
    grep -qx "$p" "$work/asked" || fail "./test.sh does not ask for $p"
done
echo "ok: ./test.sh asks for $(wc -l < "$work/asked") packages"

: > "$work/log"
PATH="$work/bin:$PATH" TEST_LOG="$work/log" TEST_ALL_INSTALLED=1 \
    env -u TAVELO_SET_UP "$source/scripts/setup.sh" --run ||
    fail "scripts/setup.sh --run with everything installed ends with status $?"
[ -s "$work/log" ] && fail "with everything installed it still called: $(cat "$work/log")"
echo "ok: with everything installed nothing is asked"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
