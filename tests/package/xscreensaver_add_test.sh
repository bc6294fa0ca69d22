#!/usr/bin/env bash
# packaging/tavelo-add-to-xscreensaver on scratch homes: each kind of ~/.xscreensaver that a
# user may have (as the settings program writes it, a one-line list, an empty list, no list, a
# list that already runs Tavelo or has it disabled, a symbolic link, none at all) comes out with
# the entry added once and every other byte kept, and with a backup of the old file. Then the
# screen saver daemon itself, on a private Xvfb screen (as "nobody" when this runs as root),
# reads two of the results: asked to run the first display mode, it runs Tavelo; asked for the
# one after the defaults in a fresh file, it runs the last of its defaults. Without Xvfb or
# xscreensaver the daemon's part cannot run: skipped, or a failure under TAVELO_EVERY_TEST=1.
set -euo pipefail
source="$(cd "$1" && pwd)"
add="$source/packaging/tavelo-add-to-xscreensaver"
defaults=/etc/X11/app-defaults/XScreenSaver
work="$(mktemp -d)"
server="" daemon=""
trap '[ -z "$daemon$server" ] || { kill $daemon $server; wait $daemon $server; } 2>/dev/null || true
      rm -rf "$work"' EXIT
failures=0
check() {  # check DESCRIPTION COMMAND...
    local what="$1"; shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"
    else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
skip() {
    if [ "${TAVELO_EVERY_TEST:-}" = 1 ]; then
        echo "cannot run: needs $1 (TAVELO_EVERY_TEST=1)"; exit 1
    fi
    echo "skipped: needs $1"; exit 77
}
[ -r "$defaults" ] || skip "xscreensaver's $defaults"

# The file with the added entry taken out again: what it was before.
without_entry() {
    perl -0pe 's/programs: \\\n\t\t\t\ttavelo --root\t\t\t\t    \\n(\\\n)?/programs:/' "$1"
}
# The entries of the daemon's default list.
# The entries of a list: the lines after the one that names the resource, up to the first that
# does not end in a backslash.
entries() { awk -v key="$1" '$1 == key { f = 1; next } f { print; if ($0 !~ /\\$/) exit }' "$2"; }
default_entries() { entries '*programs:' "$defaults"; }
entries_of() { entries programs: "$1"; }

# Each case: a home with the file as given (printf's format), the command run in it.
settings_style='# XScreenSaver Preferences File\n\ntimeout:\t0:10:00\nmode:\t\trandom\n\n'
settings_style+='programs:\t\t\t\t\t\t\t\t      \\\n'
settings_style+='\t\t\t\tmaze --root\t\t\t\t    \\n\\\n'
settings_style+='- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n'
settings_style+='\t\t\t\tattraction --root\t\t\t    \\n\n\n\npointerHysteresis:\t10\n'
declare -A cases=(
    [settings-style]="$settings_style"
    [one-line]='mode: one\nprograms: maze --root \\n\nselected: 0'
    [empty-list]='programs:\nmode: random\n'
    [no-list]='timeout: 0:05:00'
    [already]='programs: \\\n  maze --root \\n\\\n  "Tavelo"  /usr/bin/tavelo --root --speed 50 \\n\n'
    [disabled]='programs: \\\n  maze --root \\n\\\n-  tavelo --root \\n\n'
)
for name in "${!cases[@]}"; do
    home="$work/$name"
    mkdir -p "$home"
    printf "${cases[$name]}" > "$home/.xscreensaver"
    cp "$home/.xscreensaver" "$work/$name.before"
    if ! HOME="$home" "$add" > "$work/$name.out" 2>&1; then
        echo "FAIL: $name: the command failed:"; cat "$work/$name.out"; failures=$((failures + 1))
    fi
done

for name in settings-style one-line empty-list; do
    f="$work/$name/.xscreensaver"
    check "$name: the file with the entry taken out is the old one byte for byte" \
        cmp <(without_entry "$f") "$work/$name.before"
    check "$name: the entry is in the list once" \
        test "$(entries_of "$f" | grep -c 'tavelo --root')" = 1
    check "$name: the old file is kept as .xscreensaver.bak" cmp "$f.bak" "$work/$name.before"
done
entries_of "$work/empty-list/.xscreensaver" > "$work/empty-list.entries"
check "empty-list: the next setting is not taken into the list" \
    bash -c "! grep -q mode '$work/empty-list.entries'"
f="$work/no-list/.xscreensaver"
check "no-list: the old text stays as it was at the start of the file" \
    cmp -n "$(stat -c %s "$work/no-list.before")" "$f" "$work/no-list.before"
check "no-list: the list that follows is Tavelo and the daemon's defaults" \
    cmp <(entries_of "$f" | tail -n +2) <(default_entries)
for name in already disabled; do
    check "$name: the file is left alone, without a backup" \
        bash -c "cmp '$work/$name/.xscreensaver' '$work/$name.before' &&
                 [ ! -e '$work/$name/.xscreensaver.bak' ]"
done
check "disabled: the command says that Tavelo is disabled" grep -q disabled "$work/disabled.out"

# Run again, the command changes nothing and keeps no second backup.
f="$work/settings-style/.xscreensaver"
cp "$f" "$work/settings-style.after"
HOME="$work/settings-style" "$add" >/dev/null
check "a second run leaves the file alone" cmp "$f" "$work/settings-style.after"
check "and keeps no second backup" test ! -e "$f.bak.1"

# A file that is a symbolic link stays one; its target takes the change; an older backup stays.
mkdir -p "$work/link/dotfiles"
printf "${cases[one-line]}" > "$work/link/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$work/link/.xscreensaver"
echo "an older backup" > "$work/link/.xscreensaver.bak"
HOME="$work/link" "$add" >/dev/null
check "link: the link stays a link" test -L "$work/link/.xscreensaver"
check "link: its target has the entry" grep -q 'tavelo --root' "$work/link/dotfiles/xscreensaver"
check "link: an older backup is kept, the new one beside it" \
    bash -c "grep -qx 'an older backup' '$work/link/.xscreensaver.bak' &&
             [ -f '$work/link/.xscreensaver.bak.1' ]"

# An option is no file name: --help prints the usage, anything else is an error; neither
# writes a file.
mkdir -p "$work/options"
in_options="cd '$work/options' && HOME='$work/options'"
check "--help prints the usage" bash -c "$in_options '$add' --help | grep -q '^usage:'"
check "an unknown option ends with status 2" bash -c "$in_options '$add' -x; [ \$? = 2 ]"
check "neither writes a file" bash -c "[ -z \"\$(ls -A '$work/options')\" ]"

# Without a file: a fresh one with Tavelo first and then every default, and no backup.
mkdir -p "$work/fresh"
HOME="$work/fresh" "$add" >/dev/null
f="$work/fresh/.xscreensaver"
check "fresh: the list is Tavelo, then the daemon's defaults" \
    cmp <(entries_of "$f" | tail -n +2) <(default_entries)
check "fresh: no backup" test ! -e "$f.bak"

# The daemon reads the file: `xscreensaver-command -select N` runs the Nth display mode, and
# the daemon's log names what it forked.
daemon_runs() {  # daemon_runs NAME N COMMAND...: in NAME's home, mode N is COMMAND
    local name="$1" home="$work/$1" as_user=() display pid; shift
    local env=(env -u XSCREENSAVER_WINDOW -u XDG_RUNTIME_DIR HOME="$home" PATH=/usr/bin:/bin)
    if [ "$(id -u)" -eq 0 ]; then
        chmod 711 "$work"; chown -R 65534:65534 "$home"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    # A file of each run's own: the last run's, still holding its display's number, would let
    # this run reach for that display before its own server has said which it took.
    Xvfb -displayfd 3 -screen 0 320x240x24 -nolisten tcp 3> "$work/$name.display" \
        > "$work/xvfb.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do [ -s "$work/$name.display" ] && break; sleep 0.1; done
    display=":$(cat "$work/$name.display")"
    env+=(DISPLAY="$display")
    "${as_user[@]}" "${env[@]}" xscreensaver -no-splash -verbose > "$work/$name.daemon.log" 2>&1 &
    daemon=$!
    while [ $# -gt 0 ]; do
        local n="$1" command="$2"; shift 2
        # The request is given again until the daemon's log says it forked the mode: a daemon
        # that has only just started may refuse a request, or take it and still not act on it.
        # On a loaded machine its start can take many seconds: 20 for each mode, so that the
        # four modes stay within the test's 120 s even when a daemon never answers.
        local until=$((SECONDS + 20))
        while [ "$SECONDS" -lt "$until" ]; do
            "${as_user[@]}" "${env[@]}" timeout 5 xscreensaver-command -select "$n" \
                >/dev/null 2>&1 || { sleep 0.2; continue; }
            for _ in $(seq 30); do
                grep -qF "forked \"$command\"" "$work/$name.daemon.log" && break 2
                sleep 0.1
            done
        done
        check "$name: the daemon's display mode $n is \"$command\"" \
            grep -qF "forked \"$command\"" "$work/$name.daemon.log"
    done
    kill "$daemon" "$server" 2>/dev/null; wait "$daemon" "$server" 2>/dev/null || true
    daemon="" server=""
}
missing=""
for tool in Xvfb xscreensaver xscreensaver-command setpriv; do
    command -v "$tool" >/dev/null || missing+="$tool "
done
if [ -n "$missing" ]; then
    if [ "${TAVELO_EVERY_TEST:-}" = 1 ]; then
        echo "FAIL: the daemon's part needs $missing"; failures=$((failures + 1))
    else
        echo "skipped: the daemon's part needs $missing"
    fi
else
    # The last default's command: without its "-", its visual and the "\n" at its end.
    last="$(default_entries | tail -n 1 | sed 's/^-\{0,1\} *\([A-Za-z0-9_-]*: *\)\{0,1\}//
                                              s/[[:space:]]*\\n$//; s/^[[:space:]]*//')"
    count="$(default_entries | wc -l)"
    daemon_runs settings-style 1 "tavelo --root" 2 "maze --root"
    daemon_runs fresh 1 "tavelo --root" "$((count + 1))" "$last"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
