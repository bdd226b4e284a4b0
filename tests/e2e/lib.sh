# The end-to-end harness: an X display of its own (Xvfb and openbox), the
# program started on the demo book, a stand-in for the desktop's opener that
# records what it is asked to open, input through xdotool, screenshots and
# pixel questions through lectorio_e2e_probe. Sourced by run.sh; a case
# (cases/*.sh) is a plain script of the functions below. Screenshots, the
# opener's record and the program's output stay in $E2E_OUTPUT.
#
# Everything started here is stopped again by its process id when the case
# ends, however it ends.

E2E_FAILURES=0
E2E_PASSES=0
E2E_PIDS=()

# Qt programs on the display (the reader and the probe) run on X, with no
# desktop theme or style of the caller's session: the same colours on every
# machine, and the probe sees what the reader sees.
E2E_QT_ENV=(env -u QT_QPA_PLATFORMTHEME -u QT_STYLE_OVERRIDE -u XDG_CURRENT_DESKTOP
    QT_QPA_PLATFORM=xcb)

# Screen size of the display.
E2E_SCREEN_WIDTH=1280
E2E_SCREEN_HEIGHT=1024

e2e_setup() {
    E2E_CASE="$1"
    : "${LECTORIO_PROGRAM:?the program to test}"
    : "${LECTORIO_E2E_PROBE:?the probe}"
    : "${LECTORIO_SOURCE_DIR:?the source tree}"
    E2E_OUTPUT="${LECTORIO_E2E_OUTPUT:-$(pwd)/e2e-$E2E_CASE}"
    rm -rf "$E2E_OUTPUT"
    mkdir -p "$E2E_OUTPUT"
    E2E_DIR="$(mktemp -d "${TMPDIR:-/tmp}/lectorio-e2e-XXXXXX")"
    trap e2e_cleanup EXIT
    echo "e2e $E2E_CASE: screenshots and logs in $E2E_OUTPUT"
}

e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${E2E_PIDS[i]}" 2>/dev/null
    done
    rm -rf "$E2E_DIR"
}

e2e_skip() {
    echo "e2e $E2E_CASE: SKIPPED: $*"
    exit 77
}

e2e_die() {
    echo "e2e $E2E_CASE: FAILED: $*"
    exit 1
}

# Polls a command every 100 ms for up to $1 seconds; true once it succeeds.
e2e_wait_for() {
    local seconds="$1"
    shift
    local tries=$((seconds * 10))
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# An X display of its own, with a window manager so that the program's
# window is framed and maximised as on a desktop.
e2e_start_display() {
    command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed (package xvfb)"
    E2E_DISPLAY_FILE="$E2E_DIR/display"
    Xvfb -displayfd 3 -screen 0 "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24" -nolisten tcp \
        3>"$E2E_DISPLAY_FILE" >"$E2E_OUTPUT/xvfb.log" 2>&1 &
    E2E_XVFB=$!
    E2E_PIDS+=("$E2E_XVFB")
    e2e_wait_for 20 e2e_display_decided
    if ! test -s "$E2E_DISPLAY_FILE" || ! kill -0 "$E2E_XVFB" 2>/dev/null; then
        e2e_skip "the X display did not start (see $E2E_OUTPUT/xvfb.log)"
    fi
    export DISPLAY=":$(tr -d '[:space:]' <"$E2E_DISPLAY_FILE")"
    command -v openbox >/dev/null || e2e_die "openbox is not installed"
    openbox --sm-disable >"$E2E_OUTPUT/openbox.log" 2>&1 &
    E2E_PIDS+=($!)
    e2e_wait_for 20 e2e_window_manager_running || e2e_die "openbox did not start"
}

# Xvfb has written its display number, or has ended.
e2e_display_decided() {
    test -s "$E2E_DISPLAY_FILE" || ! kill -0 "$E2E_XVFB" 2>/dev/null
}

e2e_window_manager_running() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'
}

# A stand-in for the desktop's opener, first on PATH: it appends each
# launch to $E2E_LAUNCHES as its arguments, one "argument ..." line each,
# then a "launched" line, and opens nothing.
e2e_stand_in_opener() {
    mkdir -p "$E2E_DIR/bin"
    E2E_LAUNCHES="$E2E_OUTPUT/launches.txt"
    : >"$E2E_LAUNCHES"
    cat >"$E2E_DIR/bin/xdg-open" <<OPENER
#!/bin/sh
{ for a in "\$@"; do printf 'argument %s\n' "\$a"; done; echo launched; } >>"$E2E_LAUNCHES"
OPENER
    chmod +x "$E2E_DIR/bin/xdg-open"
}

# Starts the program in the book folder (default: the demo book) with a
# settings folder of its own, and waits until its window is maximised and
# shows text. Sets E2E_WINDOW and the window's inner rectangle E2E_WIN_X,
# E2E_WIN_Y, E2E_WIN_W, E2E_WIN_H (screen pixels, without the frame).
e2e_start_reader() {
    local book="${1:-$LECTORIO_SOURCE_DIR/demo}"
    mkdir -p "$E2E_DIR/config"
    (
        cd "$book" || exit 1
        exec "${E2E_QT_ENV[@]}" PATH="$E2E_DIR/bin:$PATH" XDG_CONFIG_HOME="$E2E_DIR/config" \
            SDL_AUDIODRIVER=dummy "$LECTORIO_PROGRAM"
    ) >"$E2E_OUTPUT/reader.log" 2>&1 &
    E2E_READER=$!
    E2E_PIDS+=("$E2E_READER")
    e2e_wait_for 30 e2e_find_window || e2e_die "the program's window did not appear"
    e2e_wait_for 20 e2e_window_maximised || e2e_die "the window was not maximised"
    e2e_wait_for 20 e2e_text_shown || e2e_die "no text appeared in the window"
    e2e_settle
}

e2e_find_window() {
    kill -0 "$E2E_READER" 2>/dev/null || e2e_die "the program ended (see $E2E_OUTPUT/reader.log)"
    E2E_WINDOW="$(xdotool search --onlyvisible --pid "$E2E_READER" 2>/dev/null | head -n 1)"
    [ -n "$E2E_WINDOW" ]
}

e2e_window_maximised() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$E2E_WINDOW")"
    E2E_WIN_X=$X E2E_WIN_Y=$Y E2E_WIN_W=$WIDTH E2E_WIN_H=$HEIGHT
    ((WIDTH > E2E_SCREEN_WIDTH * 9 / 10 && HEIGHT > E2E_SCREEN_HEIGHT * 8 / 10))
}

e2e_text_shown() {
    local shot
    shot="$(e2e_shot waiting)"
    [ "$(e2e_text_rows "$shot" | wc -l)" -ge 3 ]
}

# Takes a screenshot into $E2E_OUTPUT/NAME.png and prints its path.
e2e_shot() {
    local path="$E2E_OUTPUT/$1.png"
    "${E2E_QT_ENV[@]}" "$LECTORIO_E2E_PROBE" shot "$path" >/dev/null 2>>"$E2E_OUTPUT/probe.log" ||
        e2e_die "no screenshot"
    echo "$path"
}

e2e_probe() {
    "${E2E_QT_ENV[@]}" "$LECTORIO_E2E_PROBE" "$@" 2>>"$E2E_OUTPUT/probe.log"
}

# Waits until two screenshots 200 ms apart are the same (at most 5 s).
e2e_settle() {
    local before after tries=25
    before="$(e2e_probe digest "$(e2e_shot settle)" 0 0 "$E2E_SCREEN_WIDTH" "$E2E_SCREEN_HEIGHT")"
    while ((tries-- > 0)); do
        sleep 0.2
        after="$(e2e_probe digest "$(e2e_shot settle)" 0 0 "$E2E_SCREEN_WIDTH" "$E2E_SCREEN_HEIGHT")"
        [ "$after" = "$before" ] && return 0
        before="$after"
    done
    return 0
}

# The rows of text in the window's text column: "top bottom left right"
# per line, screen pixels. The column starts at a sixteenth of the screen's
# width (the book's left margin), which leaves out a menu bar's items; rows
# taller than 40 pixels (pictures) are left out.
e2e_text_rows() {
    local left=$((E2E_WIN_X + E2E_SCREEN_WIDTH / 16 - 4))
    local right=$((E2E_WIN_X + E2E_WIN_W - 24))
    e2e_probe rows "$1" "$left" "$E2E_WIN_Y" "$right" "$((E2E_WIN_Y + E2E_WIN_H))" |
        awk '$2 - $1 <= 40'
}

# The words of a text row ("top bottom left right"): "left right" per word.
e2e_row_words() {
    local shot="$1" top="$2" bottom="$3" left="$4" right="$5"
    e2e_probe words "$shot" "$top" "$bottom" "$left" "$right"
}

# Clicks at a screen point, then waits for the window to settle. (No
# "mousemove --sync": it waits some 15 s when the pointer is already there.)
e2e_click() {
    xdotool mousemove "$1" "$2" sleep 0.1 click 1
    e2e_settle
}

# Two clicks 60 ms apart: a double click.
e2e_double_click() {
    xdotool mousemove "$1" "$2" sleep 0.1 click --repeat 2 --delay 60 1
    e2e_settle
}

e2e_middle_click() {
    xdotool mousemove "$1" "$2" sleep 0.1 click 2
    e2e_settle
}

# The opener's record (see e2e_stand_in_opener).
e2e_launches() {
    cat "$E2E_LAUNCHES"
}

# e2e_check "what" COMMAND...: one check, reported; the case goes on.
e2e_check() {
    local what="$1"
    shift
    if "$@"; then
        echo "ok   - $what"
        E2E_PASSES=$((E2E_PASSES + 1))
    else
        echo "FAIL - $what"
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
}

# Numeric comparisons for e2e_check.
e2e_gt() { (($1 > $2)); }
e2e_eq() { [ "$1" = "$2" ]; }
e2e_ne() { [ "$1" != "$2" ]; }

e2e_finish() {
    if [ -n "${E2E_READER:-}" ] && ! kill -0 "$E2E_READER" 2>/dev/null; then
        echo "FAIL - the program ended before the case did"
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
    echo "$E2E_PASSES passed, $E2E_FAILURES failed"
    ((E2E_FAILURES == 0))
}
