#!/usr/bin/env bash
# The Debian package, as a user installs it: built with CPack from the build tree given as the
# first argument, installed with dpkg into a root of its own whose package database is this
# machine's (so that dpkg checks the package's dependencies against what is really installed),
# and looked at where the screen saver daemon and its settings program look for display modes.
# Exits 77 (skipped) without dpkg, cpack or xmllint, except in CI.
set -euo pipefail
build="$(cd "$1" && pwd)"

skip() {
    if [ "${CI:-}" = true ]; then echo "FAIL: CI must have $1 (scripts/setup.sh)"; exit 1; fi
    echo "skipped: needs $1"; exit 77
}
for tool in dpkg dpkg-deb dpkg-shlibdeps cpack xmllint; do
    command -v "$tool" >/dev/null || skip "$tool"
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
    local what="$1"; shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: want one package, got: ${debs[*]}"; exit 1; }
deb="${debs[0]}"

root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
if ! dpkg --root="$root" --force-script-chrootless --log=/dev/null -i "$deb" >"$work/dpkg.log" 2>&1; then
    cat "$work/dpkg.log"
    echo "FAIL: dpkg -i: the dependencies $(dpkg-deb -f "$deb" Depends) should hold on this machine"
    exit 1
fi
echo "ok: dpkg -i, with the dependencies $(dpkg-deb -f "$deb" Depends)"

# Where Debian's xscreensaver keeps its display modes (first on the daemon's PATH) and the
# settings descriptions, when it is installed here.
modes=/usr/libexec/xscreensaver
config=/usr/share/xscreensaver/config
if dpkg-query -W xscreensaver >/dev/null 2>&1; then
    check "the daemon's display modes are in $modes" bash -c "dpkg -L xscreensaver | grep -qx $modes"
    check "the settings descriptions are in $config" \
        bash -c "dpkg -L xscreensaver xscreensaver-data 2>/dev/null | grep -qx $config"
fi

check "the program is /usr/bin/tavelo" test -x "$root/usr/bin/tavelo"
check "it runs: tavelo --version" bash -c "[ \"\$('$root/usr/bin/tavelo' --version)\" = 'tavelo 0.1.0' ]"
check "$modes/tavelo is a link to it" \
    test "$(readlink -f "$root$modes/tavelo")" = "$(readlink -f "$root/usr/bin/tavelo")"
check "the link is relative" test "$(readlink "$root$modes/tavelo")" = ../../bin/tavelo

xml="$root$config/tavelo.xml"
attr() { xmllint --xpath "string($1)" "$xml"; }
check "$config/tavelo.xml parses" xmllint --noout "$xml"
check "it names the installed command" test "$(attr /screensaver/@name)" = tavelo
check "its command line is --root" test "$(attr /screensaver/command/@arg)" = --root
slider='/screensaver/number[@id="speed"]'
check "its Speed slider gives --speed from 10 to 200, 100 by default" test \
    "$(attr "$slider/@arg") $(attr "$slider/@low") $(attr "$slider/@high") $(attr "$slider/@default") $(attr "$slider/@_low-label") $(attr "$slider/@_high-label")" \
    = "--speed % 10 200 100 Slow Fast"
check "it has a description" test -n "$(attr /screensaver/_description)"

man="$root/usr/share/man/man6/tavelo.6.gz"
check "the manual page is tavelo(6)" bash -c "zcat '$man' | head -1 | grep -q '^\.TH TAVELO 6 '"
if command -v groff >/dev/null; then
    check "the manual page formats without warnings" \
        bash -c "[ -z \"\$(zcat '$man' | groff -man -ww -z 2>&1)\" ]"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
