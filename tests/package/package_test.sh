#!/usr/bin/env bash
# The Debian package, as a packager and a user meet it: built the Debian way
# (dpkg-buildpackage -us -uc -b) in a scratch copy of the source tree given as the first
# argument, checked by lintian (any error or warning fails) and its manual page by mandoc, then
# installed with dpkg into a root of its own whose package database is this machine's (so that
# dpkg checks the package's dependencies against what is really installed), looked at where the
# screen saver daemon and its settings program look for display modes, and purged again, which
# must leave the root as it was. Last, the daemon itself (as the user "nobody" when this runs as
# root) runs the installed mode by its bare name on a private Xvfb screen, in a mount namespace
# of its own where /usr shows the installed root's files over the machine's, so that a tavelo
# installed on this machine is never the one found. Without the Debian
# tools it cannot run: it exits 77 (skipped), or fails under ./test.sh (TAVELO_EVERY_TEST=1), as
# every test does that cannot run (tests/support/skip.h); without Xvfb or xscreensaver only the
# daemon's part is skipped. TAVELO_PACKAGE_JOBS sets the build's jobs (default: the processors,
# at most 4).
set -euo pipefail
source="$(cd "$1" && pwd)"

skip() {
    if [ "${TAVELO_EVERY_TEST:-}" = 1 ]; then
        echo "cannot run: needs $1 (scripts/setup.sh installs it; TAVELO_EVERY_TEST=1)"
        exit 1
    fi
    echo "skipped: needs $1"; exit 77
}
for tool in dpkg dpkg-deb dpkg-buildpackage dpkg-parsechangelog dh lintian mandoc xmllint; do
    command -v "$tool" >/dev/null || skip "$tool"
done

work="$(mktemp -d)"
server=""
daemon=""
# Whatever this script started ends with it.
trap 'kill $daemon $server 2>/dev/null; wait $daemon $server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
    local what="$1"; shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The scratch copy holds what a clone would, with the edits not yet committed: the files that
# git tracks or would track, never a build tree.
copy_source() {
    mkdir -p "$work/src"
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        (cd "$source" && git ls-files -co --exclude-standard -z |
            while IFS= read -r -d '' f; do [ -e "$f" ] || [ -L "$f" ] && printf '%s\0' "$f"; done |
            tar --null -T - -cf -) | tar -xf - -C "$work/src"
    else
        tar -C "$source" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work/src"
    fi
}
copy_source
version="$(dpkg-parsechangelog -l "$work/src/debian/changelog" -S Version)"
jobs="${TAVELO_PACKAGE_JOBS:-$(nproc)}"
[ "$jobs" -gt 4 ] && [ -z "${TAVELO_PACKAGE_JOBS:-}" ] && jobs=4
started=$SECONDS
(cd "$work/src" && dpkg-buildpackage -us -uc -b -j"$jobs" >"$work/build.log" 2>&1) ||
    { tail -n 40 "$work/build.log"; echo "FAIL: dpkg-buildpackage -us -uc -b"; exit 1; }
echo "ok: dpkg-buildpackage -us -uc -b ($((SECONDS - started)) s, $jobs jobs)"
debs=("$work"/tavelo_*.deb)
changes=("$work"/tavelo_*.changes)
[ ${#debs[@]} -eq 1 ] && [ ${#changes[@]} -eq 1 ] ||
    { echo "FAIL: want one package and one .changes, got: ${debs[*]} ${changes[*]}"; exit 1; }
deb="${debs[0]}"

# lintian on the .changes checks every file it lists: the package, its debug symbols and the
# .buildinfo. It warns when run as root; that note is not a tag.
lintian --tag-display-limit 0 "${changes[0]}" >"$work/lintian.log" 2>&1 || true
if grep -q '^[EW]: ' "$work/lintian.log"; then
    grep '^[EW]: ' "$work/lintian.log"
    echo "FAIL: lintian reports errors or warnings"; failures=$((failures + 1))
else
    echo "ok: lintian reports no error and no warning"
fi

root="$work/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
# What the root holds outside dpkg's own database, to compare with after the purge.
files_outside_the_database() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
files_outside_the_database > "$work/before-install"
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
check "it runs: tavelo --version" bash -c "[ \"\$('$root/usr/bin/tavelo' --version)\" = 'tavelo $version' ]"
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

check "/usr/bin/tavelo-add-to-xscreensaver is there, and its manual page is tavelo(6)" bash -c \
    "[ -x '$root/usr/bin/tavelo-add-to-xscreensaver' ] &&
     cmp '$root/usr/share/man/man6/tavelo-add-to-xscreensaver.6.gz' '$root/usr/share/man/man6/tavelo.6.gz'"

man="$root/usr/share/man/man6/tavelo.6.gz"
check "the manual page is tavelo(6) of this version" \
    bash -c "zcat '$man' | head -1 | grep -q '^\.TH TAVELO 6 .* \"tavelo $version\" '"
check "mandoc -T lint finds nothing in the manual page" \
    bash -c "zcat '$man' > '$work/tavelo.6' && mandoc -T lint '$work/tavelo.6'"
if command -v groff >/dev/null; then
    check "the manual page formats without warnings" \
        bash -c "[ -z \"\$(zcat '$man' | groff -man -ww -z 2>&1)\" ]"
fi

# Runs a command in a mount namespace of its own in which /usr is an overlay of the installed
# root's /usr over the machine's: the package's files where it put them, and everything else of
# the machine (the daemon and its helpers) still there. The daemon puts its own display-mode
# directory first on the PATH that it gives a mode, so without this a tavelo installed on the
# machine would be run in place of the package under test. As root the overlay is mounted and
# the command runs as the user "nobody" (the daemon runs no display modes as root); otherwise in
# a user namespace that maps the user back to itself for the command.
in_installed_usr() {
    local mount="mount -t overlay overlay -o lowerdir=$root/usr:/usr /usr"
    if [ "$(id -u)" -eq 0 ]; then
        unshare --mount --propagation private -- sh -c "$mount && exec \"\$@\"" sh \
            setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    else
        unshare --map-root-user --mount --propagation private -- sh -c "$mount && exec \"\$@\"" sh \
            unshare --map-user="$(id -u)" --map-group="$(id -g)" -- "$@"
    fi
}

# The daemon runs the installed mode by its bare name, and finds only the package's.
daemon_runs_the_installed_mode() {
    local tools="" display as_user=() home="$work/home" pid="" attempt
    for tool in Xvfb xscreensaver xscreensaver-command unshare; do
        command -v "$tool" >/dev/null || tools+="$tool "
    done
    if [ -n "$tools" ]; then
        if [ "${TAVELO_EVERY_TEST:-}" = 1 ]; then
            echo "FAIL: cannot run the daemon's part: needs $tools(TAVELO_EVERY_TEST=1)"
            failures=$((failures + 1))
            return
        fi
        echo "skipped: the daemon's run of the installed mode needs $tools"
        return
    fi
    mkdir -p "$home"
    printf 'mode: one\nselected: 0\nfade: False\nunfade: False\nsplash: False\nlock: False\nprograms: tavelo --root \\n\n' \
        > "$home/.xscreensaver"
    if [ "$(id -u)" -eq 0 ]; then
        # The daemon runs no display modes as root.
        chmod 711 "$work"
        chown -R 65534:65534 "$home"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=":$(cat "$work/display" 2>/dev/null)"
    local env=(env -u XSCREENSAVER_WINDOW -u XDG_RUNTIME_DIR HOME="$home" DISPLAY="$display"
               PATH=/usr/bin:/bin)
    # A fresh daemon sometimes does not answer; it is started once more.
    for attempt in 1 2; do
        in_installed_usr "${env[@]}" xscreensaver -no-splash -verbose > "$work/daemon.log" 2>&1 &
        daemon=$!
        for _ in $(seq 100); do
            "${as_user[@]}" "${env[@]}" timeout 5 xscreensaver-command -activate >/dev/null 2>&1 && break
            sleep 0.1
        done
        for _ in $(seq 100); do
            pid="$(sed -n 's/.*forked "tavelo --root" in pid \([0-9]*\).*/\1/p' "$work/daemon.log" | head -1)"
            [ -n "$pid" ] && break
            sleep 0.1
        done
        [ -n "$pid" ] && break
        echo "attempt $attempt: the daemon started no mode within 20 s"
        kill "$daemon" 2>/dev/null; wait "$daemon" 2>/dev/null || true
    done
    if [ -n "$pid" ]; then
        # The mode runs the package's program (its path reads /usr/bin/tavelo in the namespace)
        # once the daemon's child has started it.
        for _ in $(seq 50); do cmp -s "/proc/$pid/exe" "$root/usr/bin/tavelo" && break; sleep 0.1; done
        check "the daemon runs the installed mode by its name" cmp "/proc/$pid/exe" "$root/usr/bin/tavelo"
        check "the mode runs on" test -d "/proc/$pid"
        # The daemon takes no notice of a request to deactivate in the first moments after it
        # blanked, so it is given again until the daemon says that it unblanks (20 s at most).
        for _ in $(seq 20); do
            "${as_user[@]}" "${env[@]}" timeout 5 xscreensaver-command -deactivate >/dev/null 2>&1 || true
            for _ in $(seq 10); do grep -q ': unblanking' "$work/daemon.log" && break; sleep 0.1; done
            grep -q ': unblanking' "$work/daemon.log" && break
        done
        check "the daemon unblanks when asked" grep -q ': unblanking' "$work/daemon.log"
        # It ends the mode with SIGTERM as it unblanks; the bound is generous for a loaded machine.
        for _ in $(seq 100); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
        check "the mode is gone within 10 s of the unblanking" test ! -d "/proc/$pid"
    else
        echo "FAIL: the daemon started no mode, twice:"; cat "$work/daemon.log"
        failures=$((failures + 1))
    fi
}
daemon_runs_the_installed_mode

# Removing the package, configuration files and all, leaves the root as it was.
if dpkg --root="$root" --force-script-chrootless --log=/dev/null --purge tavelo >"$work/purge.log" 2>&1; then
    files_outside_the_database > "$work/after-purge"
    check "the purge leaves no file behind" diff "$work/before-install" "$work/after-purge"
    check "nor a trace in the package database" bash -c \
        "! ls '$root/var/lib/dpkg/info' | grep -q '^tavelo[.:]' && ! grep -qx 'Package: tavelo' '$root/var/lib/dpkg/status'"
else
    cat "$work/purge.log"; echo "FAIL: dpkg --purge tavelo"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
