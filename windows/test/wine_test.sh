#!/usr/bin/env bash
# Runs the native tavelo.scr under Wine on a virtual X display and drives it with real keyboard
# and mouse input: the saver ends after a key, a second start is refused, the setup dialog stores
# its settings in the user's folder, and a protected saver asks for the password. The test
# programs beside tavelo.scr play the Screen Saver settings: a preview in their window, the setup
# dialog owned by it. Last, on a display of two monitors, the saver blanks both. Every wait is
# bounded, so a hung saver fails its check instead of hanging the run, and the whole run takes
# about a minute.
#
# Usage: windows/test/wine_test.sh path/to/tavelo.scr
#   (settings-host.exe, preview-picture.exe and command-line-test.exe of the same build beside it)
# Needs 64-bit Wine, Xvfb, Xephyr, xdotool and the MinGW binutils; windows/setup.sh installs them.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1" ]; then
    echo "usage: $0 path/to/tavelo.scr" >&2
    exit 2
fi
scr="$(realpath "$1")"
settings_host="$(dirname "$scr")/settings-host.exe"
preview_picture="$(dirname "$scr")/preview-picture.exe"
command_line_test="$(dirname "$scr")/command-line-test.exe"
here="$(cd "$(dirname "$0")" && pwd)"

readonly RUN_LIMIT=30     # seconds that one run of the saver may take at most
readonly WINDOW_LIMIT=20  # seconds to wait for a window to appear
readonly EXIT_LIMIT=10    # seconds to wait for a run to end once it has been told to
readonly PASSWORD=tavelo
readonly SAVER_TITLE='^Screen Saver\.Tavelo$'
readonly SETUP_TITLE='Screen Saver Setup$'
readonly CHANGE_TITLE='^Change Password$'
readonly PROMPT_TITLE='^Screen Saver Password$'
readonly WRONG_TITLE='^Invalid password$'

work="$(mktemp -d "${TMPDIR:-/tmp}/tavelo-wine.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko: without this, booting the prefix asks whether to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""
xephyr_pid=""
runs=()
passed=0
failed=0

# Wine's processes end with their server; each run's own time limit bounds the wait for them.
cleanup() {
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    if [ -n "$xephyr_pid" ]; then kill "$xephyr_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait || true
    rm -rf "$work"
}
trap cleanup EXIT

# Progress and results go to the standard output; the reasons of a failure, which may be said
# inside a command substitution, to the standard error.
say() { printf '%s\n' "$*" >&2; }

check() {  # check DESCRIPTION COMMAND...: one named result
    if "${@:2}"; then
        passed=$((passed + 1)); echo "ok   $1"
    else
        failed=$((failed + 1)); echo "FAIL $1"
    fi
}

# ---- The display and the prefix ----

# wait_display FILE LOG: the display number that an X server wrote to FILE through -displayfd.
wait_display() {
    local i
    for i in $(seq 100); do
        [ -s "$1" ] && break
        sleep 0.1
    done
    [ -s "$1" ] || { say "the X server did not start"; cat "$2" >&2; exit 1; }
    echo ":$(head -n1 "$1")"
}

start_display() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    DISPLAY="$(wait_display "$work/display" "$work/xvfb.log")"
    export DISPLAY
}

boot_prefix() {
    # The prefix is made without a display, so that no window of its own setup is left about.
    env -u DISPLAY timeout 120 wineboot -i >"$work/wineboot.log" 2>&1 ||
        { say "wineboot failed"; cat "$work/wineboot.log" >&2; exit 1; }
    timeout 60 wineserver -w
    # One server for every run saves its start-up each time.
    timeout 10 wineserver -p
    # Unmanaged windows close without waiting for a window manager that is not there.
    wine_setting Managed N
    scr_windows="$(timeout 30 winepath -w "$scr")"
}

wine_setting() {  # wine_setting NAME VALUE: one setting of Wine's X11 driver
    timeout 30 wine reg add 'HKCU\Software\Wine\X11 Driver' /v "$1" /d "$2" /f >/dev/null 2>&1
}

# The Wine server and its desktop read the display when they start.
restart_wine() {
    timeout 10 wineserver -k >/dev/null 2>&1 || true
    timeout 10 wineserver -w || true
    timeout 10 wineserver -p
}

# ---- Runs of the saver ----

start_program() {  # start_program NAME PROGRAM ARGS...: its exit status lands in $work/NAME.rc
    local name="$1"
    shift
    rm -f "$work/$name.rc"
    runs+=("$name")
    (
        status=0
        timeout "$RUN_LIMIT" wine "$@" >"$work/$name.log" 2>&1 || status=$?
        echo "$status" >"$work/$name.rc.tmp" && mv "$work/$name.rc.tmp" "$work/$name.rc"
    ) &
}

start_run() { start_program "$1" "$scr" "${@:2}"; }  # start_run NAME ARGS...: a run of the saver

running() { [ ! -e "$work/$1.rc" ]; }

# A run that must go on is still running a second later: waiting for something that must not
# happen can only be a fixed wait.
keeps_running() { sleep 1; running "$1"; }

wait_exit() {  # wait_exit NAME: prints the exit status, or "running" when it does not end
    local i
    for i in $(seq $((EXIT_LIMIT * 10))); do
        running "$1" || break
        sleep 0.1
    done
    if running "$1"; then echo running; else cat "$work/$1.rc"; fi
}

exits_with() {  # exits_with STATUS NAME
    local status
    status="$(wait_exit "$2")"
    [ "$status" = "$1" ] || { say "     $2 ended with $status, not $1"; return 1; }
}

# Ends whatever a failed check left running, so that the next test starts with no instance.
end_test() {
    local name
    for name in "${runs[@]}"; do
        running "$name" || continue
        timeout 10 wineserver -k >/dev/null 2>&1 || true
        timeout 10 wineserver -w || true
        timeout 10 wineserver -p || say "     the Wine server did not restart"
        break
    done
    runs=()
}

# ---- The test programs that play the Screen Saver settings ----
# Each prints one line a check, "ok   WHAT" or "FAIL WHAT"; those count as this script's own.

host_results() {  # host_results NAME: waits for the test program's end and counts its checks
    local i line status fails=0
    for i in $(seq $((RUN_LIMIT * 10 + 50))); do
        running "$1" || break
        sleep 0.1
    done
    while IFS= read -r line; do
        case "$line" in
            "ok   "*) passed=$((passed + 1)); echo "$line" ;;
            "FAIL "*) failed=$((failed + 1)); fails=$((fails + 1)); echo "$line" ;;
        esac
    done < <(tr -d '\r' <"$work/$1.log")
    status="$(cat "$work/$1.rc" 2>/dev/null || echo running)"
    if [ "$status" != 0 ] && [ "$fails" -eq 0 ]; then
        failed=$((failed + 1)); echo "FAIL $1 ended with $status"
        sed 's/^/     /' "$work/$1.log" >&2
    fi
}

run_host() { start_program "$@" && host_results "$1"; }  # run_host NAME PROGRAM ARGS...

wait_holding() {  # wait_holding NAME: the test program says that it holds its preview
    local i
    for i in $(seq $((WINDOW_LIMIT * 10))); do
        grep -q '^holding' "$work/$1.log" 2>/dev/null && return 0
        running "$1" || break
        sleep 0.1
    done
    say "     $1 does not hold its preview"
    return 1
}

# Puts the pointer at a point of the virtual screen, and clicks with "click": through Wine, since
# the second display's server moves its pointer for no test tool.
pointer() {  # pointer X Y [click]
    timeout 30 wine "$settings_host" pointer "$@" >/dev/null 2>&1 || say "     pointer $* failed"
}

find_window() {  # find_window TITLE: the first visible window whose title matches, or nothing
    timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}

wait_window() {  # wait_window TITLE: prints the window id; fails when none appears in time
    local i id
    for i in $(seq $((WINDOW_LIMIT * 5))); do
        id="$(find_window "$1")"
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.2
    done
    say "     no window titled /$1/"
    return 1
}

wait_window_gone() {  # wait_window_gone TITLE
    local i
    for i in $(seq $((EXIT_LIMIT * 5))); do
        [ -z "$(find_window "$1")" ] && return 0
        sleep 0.2
    done
    say "     window /$1/ is still there"
    return 1
}

# Input that cannot be sent leaves the window waiting, and the check after it fails.
keys() { timeout 5 xdotool key --delay 50 "$@" || say "     xdotool key $* failed"; }
type_text() { timeout 10 xdotool type --delay 50 "$1" || say "     xdotool type failed"; }

has_focus() { [ "$(timeout 5 xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

wait_focus() {  # wait_focus ID: the window has the keyboard focus, so that keys reach it
    local i
    for i in $(seq $((WINDOW_LIMIT * 10))); do
        has_focus "$1" && return 0
        sleep 0.1
    done
    say "     window $1 did not take the focus"
    return 1
}

# A window appears and takes the focus, so that keys reach it.
show_and_settle() {
    local id
    id="$(wait_window "$1")" && wait_focus "$id"
}

# ---- The speed bar of the setup dialog ----
# Its place follows from the dialog's window: the template is 163 by 88 dialog units, and the bar
# stands at (10, 30) and measures 85 by 9 of them. Wine draws the frame and the caption of an
# unmanaged window itself; they take 3 pixels on each side and 19 more at the top. The arrows and
# the thumb are as wide as the bar is high.
readonly FRAME=3 CAPTION=19 MIN_SPEED=10 MAX_SPEED=200
bar_left=0 bar_middle=0 bar_width=0 bar_height=0

measure_speed_bar() {  # measure_speed_bar ID
    local geometry
    geometry="$(timeout 5 xdotool getwindowgeometry --shell "$1")" || return 1
    read -r bar_left bar_middle bar_width bar_height < <(
        eval "$geometry"
        awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" -v f="$FRAME" -v c="$CAPTION" 'BEGIN {
            cw = w - 2 * f; ch = h - 2 * f - c
            printf "%d %d %d %d\n", x + f + 10 * cw / 163, y + f + c + 34.5 * ch / 88,
                                    85 * cw / 163, 9 * ch / 88 }')
}

thumb_centre() {  # thumb_centre SPEED: the x of the thumb's centre at that speed
    awk -v l="$bar_left" -v w="$bar_width" -v a="$bar_height" -v s="$1" \
        -v lo="$MIN_SPEED" -v hi="$MAX_SPEED" \
        'BEGIN { printf "%d\n", l + a + (s - lo) / (hi - lo) * (w - 3 * a) + a / 2 }'
}

# A click between the thumb and the right arrow: the speed goes up by one page.
page_faster() {
    timeout 5 xdotool mousemove "$((bar_left + bar_width * 3 / 4))" "$bar_middle" click 1 ||
        say "     xdotool click failed"
}

# Drags the thumb from where SPEED puts it onto the right arrow: the speed goes to its maximum.
drag_thumb_to_fast_end() {  # drag_thumb_to_fast_end SPEED
    local step
    # Each step is one xdotool command with its arguments, split at the blanks on purpose.
    for step in "mousemove $(thumb_centre "$1") $bar_middle" "mousedown 1" \
                "mousemove $((bar_left + bar_width / 2)) $bar_middle" \
                "mousemove $((bar_left + bar_width - bar_height / 2)) $bar_middle" "mouseup 1"; do
        timeout 5 xdotool $step || say "     xdotool $step failed"
        sleep 0.2
    done
}

has_geometry() {  # has_geometry ID WxH+X+Y
    local geometry
    geometry="$(timeout 5 xdotool getwindowgeometry --shell "$1")" || return 1
    geometry="$(eval "$geometry"; echo "${WIDTH}x${HEIGHT}+${X}+${Y}")"
    [ "$geometry" = "$2" ] || { say "     window $1 is at $geometry, not $2"; return 1; }
}

window_at_pointer() {
    local location
    location="$(timeout 5 xdotool getmouselocation --shell)" && (eval "$location"; echo "$WINDOW")
}

is_black() {  # is_black ID: every pixel of the window is black
    local picture="$work/window.xwd" header colours
    timeout 10 xwd -silent -id "$1" >"$picture" || return 1
    header="$(od -An -tu4 --endian=big -N4 "$picture" | tr -d ' ')"
    colours="$(od -An -tu4 --endian=big -j76 -N4 "$picture" | tr -d ' ')"
    [ "$(tail -c +$((header + colours * 12 + 1)) "$picture" | tr -d '\000' | wc -c)" -eq 0 ] ||
        { say "     window $1 is not all black"; return 1; }
}

covers_screen() {  # covers_screen ID: the window has the size of the whole display
    local geometry
    geometry="$(timeout 5 xdotool getwindowgeometry "$1" | awk '/Geometry:/ {print $2}')"
    [ "$geometry" = "$(timeout 5 xdotool getdisplaygeometry | tr ' ' x)" ]
}

# ---- The profile in the user's folder ----

user_profile() { find "$WINEPREFIX/drive_c/users" -ipath '*/AppData/Roaming/Tavelo/CONTROL.INI'; }

profile_value() {  # profile_value KEY: the key's value in the saver's section
    local file
    file="$(user_profile)"
    [ -n "$file" ] || return 0
    tr -d '\r' <"$file" |
        LC_ALL=C awk -F= -v key="$1" '/^\[/ {in_section = ($0 == "[Screen Saver.Tavelo]")}
                             in_section && $1 == key {print substr($0, length(key) + 2)}'
}

has_value() {  # has_value KEY VALUE
    local value
    value="$(profile_value "$1")"
    [ "$value" = "$2" ] || { say "     $1 is '$value', not '$2'"; return 1; }
}

unprotect() {  # the password tests leave protection on; these runs end without a prompt
    local file
    file="$(user_profile)"
    [ -n "$file" ] && sed -i 's/^PWProtected=1/PWProtected=0/' "$file"
}

no_profile_in_windows_directory() {
    [ -z "$(find "$WINEPREFIX/drive_c/windows" -maxdepth 1 -iname control.ini)" ]
}

# The stored form of "tavelo", the same on every machine: the encoding's known answer.
readonly PASSWORD_STORED='a0 51 e7 ee 48 a7'

stored_password_is_encoded() {
    local bytes
    bytes="$(profile_value Password | tr -d '\n' | od -An -tx1 | xargs)"
    [ "$bytes" = "$PASSWORD_STORED" ] || { say "     Password is stored as '$bytes'"; return 1; }
}

# ---- The resources in the file ----

resources="$work/resources.rc"

dump_resources() { timeout 30 x86_64-w64-mingw32-windres -i "$scr" -O rc -o "$resources"; }

# The name that the Screen Saver settings list: the module description behind "SCRNSAVE : ".
description_name() {
    sed -n "s/^DESCRIPTION *'SCRNSAVE : \(.*\)'.*/\1/p" "$here/../../module/resources/tavelo.def"
}

string_one() {  # the text of string resource 1
    awk '/^STRINGTABLE/ {in_table = 1} in_table && /^ *1, *"/ {sub(/^ *1, *"/, ""); sub(/"$/, "");
         print; exit}' "$resources"
}

names_the_saver() {
    local want have
    want="$(description_name)" have="$(string_one)"
    [ -n "$want" ] && [ "$have" = "$want" ] || { say "     string 1 is '$have', not '$want'"; return 1; }
}

has_resource() { grep -q "$1" "$resources"; }  # has_resource PATTERN

has_dialogs() {
    local name
    for name in DLG_SCRNSAVECONFIGURE DLG_CHANGEPASSWORD DLG_ENTERPASSWORD; do
        has_resource "^\"$name\" DIALOG" || { say "     no dialog $name"; return 1; }
    done
}

# ---- The checks ----
# They run in this order on one prefix, each starting from the settings that the one before left:
# the defaults, then the speed of the first setup run, then the password set in the second.

test_resources() {
    check "the resources can be read from the file" dump_resources
    check "string 1 is the name from the module description" names_the_saver
    check "the three dialogs are there" has_dialogs
    check "the manifest asks for no elevation" has_resource 'requestedExecutionLevel level=""asInvoker""'
    check "the manifest declares the program DPI-aware" has_resource '<dpiAware[^>]*>true'
    check "version information is there" has_resource '"FileVersion", "[0-9]'
    check "tavelo.scr is a GUI program, so no console opens" is_gui_program
}

is_gui_program() {
    local headers
    headers="$(timeout 30 x86_64-w64-mingw32-objdump -p "$scr")" || return 1
    grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers"
}

test_preview() {
    run_host command_line "$command_line_test"
    start_run no_window /p 1234
    check "/p without a window to draw in ends at once with 1" exits_with 1 no_window
    check "/p without a window shows no setup dialog" test -z "$(find_window "$SETUP_TITLE")"
    run_host preview_picture "$preview_picture"
    run_host preview "$settings_host" preview "$scr_windows"
    run_host abandoned_preview "$settings_host" abandoned-preview "$scr_windows"
    end_test
}

# A preview and the saver on the full screen run side by side, whichever starts first.
test_preview_beside_saver() {
    local go="$work/go"
    start_program held_preview "$settings_host" preview "$scr_windows" "$(winepath -w "$go")"
    wait_holding held_preview || true
    start_run beside_preview /s
    check "/s starts while a preview runs" show_and_settle "$SAVER_TITLE"
    keys a
    check "/s beside a preview ends with 0 after a key" exits_with 0 beside_preview
    touch "$go"
    host_results held_preview
    start_run under_preview /s
    show_and_settle "$SAVER_TITLE" || true
    run_host preview_beside_saver "$settings_host" preview "$scr_windows"
    check "the saver runs on while a preview starts and ends" running under_preview
    keys a
    check "/s ends with 0 after a key after the preview" exits_with 0 under_preview
    end_test
}

test_setup_owned_by_settings() {
    run_host owned_setup "$settings_host" setup "$scr_windows"
    end_test
}

test_saver_and_second_instance() {
    local id
    start_run saver /s
    id="$(wait_window "$SAVER_TITLE" || true)"
    check "/s shows the saver window" test -n "$id"
    check "the saver window covers the screen" covers_screen "${id:-0}"
    check "the saver keeps running without input" keeps_running saver
    start_run second_saver /s
    check "a second /s while the saver runs ends with 1" exits_with 1 second_saver
    start_run second_setup /c
    check "a second /c while the saver runs ends with 1" exits_with 1 second_setup
    check "the saver outlives the refused starts" running saver
    keys a
    check "/s ends with 0 after a key" exits_with 0 saver
    end_test
}

test_setup_writes_settings() {
    local id
    start_run setup /c
    id="$(wait_window "$SETUP_TITLE" || true)"
    check "/c shows the setup dialog" test -n "$id"
    check "the setup dialog takes the focus" wait_focus "${id:-0}"
    check "the speed bar can be found" measure_speed_bar "${id:-0}"
    # Clicks and keys reach the dialog in the order they are sent: no wait between them.
    page_faster
    keys Return
    check "OK in the setup dialog ends with 0" exits_with 0 setup
    check "OK writes PWProtected to the user's CONTROL.INI" has_value PWProtected 0
    check "OK writes the speed, one page up from the default" has_value Speed 110
    check "nothing is written to the Windows directory" no_profile_in_windows_directory
    end_test
}

test_setup_sets_password() {
    local id
    start_run password_setup /c
    id="$(wait_window "$SETUP_TITLE" || true)"
    check "/c shows the setup dialog again" test -n "$id"
    wait_focus "${id:-0}" || true
    measure_speed_bar "${id:-0}" || true
    drag_thumb_to_fast_end 110
    keys alt+p alt+s
    check "Set Password opens the change-password dialog" show_and_settle "$CHANGE_TITLE"
    type_text "$PASSWORD"
    keys Tab
    type_text "$PASSWORD"
    keys Return
    check "OK in the change-password dialog closes it" wait_window_gone "$CHANGE_TITLE"
    check "the password is stored encoded" stored_password_is_encoded
    check "the setup dialog has the focus again" wait_focus "${id:-0}"
    keys alt+o
    check "OK after setting the password ends with 0" exits_with 0 password_setup
    check "protection is stored as on" has_value PWProtected 1
    check "the thumb dragged to the end stores the highest speed" has_value Speed 200
    end_test
}

test_protected_saver_prompts() {
    local prompt
    start_run protected /s
    check "the protected saver shows its window" show_and_settle "$SAVER_TITLE"
    keys a
    check "a key shows the password prompt" show_and_settle "$PROMPT_TITLE"
    keys Escape
    check "Cancel closes the prompt" wait_window_gone "$PROMPT_TITLE"
    check "the saver runs on after a cancelled prompt" keeps_running protected
    keys a
    check "the next key shows the prompt again" show_and_settle "$PROMPT_TITLE"
    prompt="$(find_window "$PROMPT_TITLE")"
    type_text wrong
    keys Return
    check "a wrong password is refused with a message" show_and_settle "$WRONG_TITLE"
    keys Return
    check "the message box closes on Return" wait_window_gone "$WRONG_TITLE"
    check "the saver runs on after a wrong password" running protected
    check "the prompt has the focus again" wait_focus "${prompt:-0}"
    type_text "${PASSWORD^^}"
    keys Return
    check "the password in other letter case ends the saver with 0" exits_with 0 protected
    end_test
}

# No input reaches a preview, so a protected saver's preview asks for no password either.
test_protected_preview() {
    run_host protected_preview "$settings_host" preview "$scr_windows"
    end_test
}

# Xephyr, on the first display, shows two monitors side by side through Xinerama. Its RandR knows
# a single output for both, so Wine is told to read the monitors from Xinerama.
start_two_monitors() {
    Xephyr -displayfd 3 +xinerama -screen 1024x768 -screen 640x480 -nolisten tcp \
        3>"$work/display2" >"$work/xephyr.log" 2>&1 &
    xephyr_pid=$!
    DISPLAY="$(wait_display "$work/display2" "$work/xephyr.log")"
    export DISPLAY
    wine_setting UseXRandR N
    restart_wine
}

test_two_monitors() {
    local id blank
    start_two_monitors
    echo "two monitors on display $DISPLAY"
    unprotect
    pointer 1300 200
    start_run monitors /s
    id="$(wait_window "$SAVER_TITLE" || true)"
    check "/s on two monitors shows the saver window" test -n "$id"
    check "the saver window covers the primary monitor" has_geometry "${id:-0}" 1024x768+0+0
    blank="$(window_at_pointer)"
    check "a window covers the second monitor" has_geometry "${blank:-0}" 640x480+1024+0
    check "the second monitor's window is black" is_black "${blank:-0}"
    sleep 1
    check "the saver on two monitors runs on without input" running monitors
    pointer 1400 300
    check "a movement on the second monitor ends the saver with 0" exits_with 0 monitors
    end_test
    start_run monitors_click /s
    show_and_settle "$SAVER_TITLE" || true
    pointer 1300 200 click
    check "a click on the second monitor ends the saver with 0" exits_with 0 monitors_click
    end_test
}

started=$SECONDS
test_resources
start_display
boot_prefix
echo "prefix ready after $((SECONDS - started)) s on display $DISPLAY"
test_preview
test_preview_beside_saver
test_setup_owned_by_settings
test_saver_and_second_instance
test_setup_writes_settings
test_setup_sets_password
test_protected_saver_prompts
test_protected_preview
test_two_monitors
echo "the Windows tests took $((SECONDS - started)) s"
echo "wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
