#!/usr/bin/env bash
# The program on a real X server (run on a virtual display), its boxes real
# windows: a close request (SIGTERM) while a box opened after the start-up
# waits for the operator, and a close whose shutdown cannot write its
# settings (the file replaced by a folder), each end the program with status
# 0 after the whole shutdown.
#   tools/virtual-display.sh "-screen 0 1600x1000x24" close_on_display.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
limit=60 # seconds: a hang, not a speed

wait_for() {
    local deadline=$((SECONDS + limit))
    until "$@"; do
        if ((SECONDS > deadline)); then
            echo "gave up waiting for: $*" >&2
            return 1
        fi
        sleep 0.1
    done
}

main_window() { xdotool search --onlyvisible --name '^Morvane [0-9]' 2>/dev/null | head -n 1 || true; }
box_window() { xdotool search --onlyvisible --name '^Morvane$' 2>/dev/null | head -n 1 || true; }
has_main_window() { [[ -n $(main_window) ]]; }
has_box() { [[ -n $(box_window) ]]; }
ended() { ! kill -0 "$pid" 2>/dev/null; }

log_has() { grep -qF -- "$1" "$work/data/Morvane/ErrorLog.txt" 2>/dev/null; }

# Starts the program with fresh settings (a help browser that does not
# exist), answers the start-up's boxes (no sound card here) with Return, and
# waits for the main window.
start_program() {
    rm -rf "$work"
    mkdir -p "$work/config/Quorrel" "$work/data" "$work/runtime"
    chmod 700 "$work/runtime"
    printf '[General]\nDebug=1\nCallsign=K1ABC\nHelpBrowser=%s\n' "$work/no-browser" \
        >"$work/config/Quorrel/Morvane.ini"
    XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime \
        "$program" >"$work/program.log" 2>&1 &
    pid=$!
    local deadline=$((SECONDS + limit))
    until log_has "MorvaneMain.Form_Load: complete" && has_main_window; do
        local box
        box=$(box_window)
        [[ -n $box ]] && xdotool key Return 2>/dev/null || true
        if ((SECONDS > deadline)) || ended; then
            echo "the program did not start" >&2
            tail -n 40 "$work/program.log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# Sends SIGTERM and expects status 0 and the shutdown's lines in the log.
close_and_check() {
    local what=$1
    kill -TERM "$pid"
    local status=0
    wait_for ended || { kill -KILL "$pid"; echo "$what: still running" >&2; exit 1; }
    wait "$pid" || status=$?
    if ((status != 0)); then
        echo "$what: ended with status $status" >&2
        tail -n 40 "$work/program.log" >&2
        exit 1
    fi
    for line in "MorvaneMain.Form_QueryUnload: beginning shutdown" \
        "Common.Terminate: Morvane shutdown"; do
        if ! log_has "$line"; then
            echo "$what: no \"$line\" in the log" >&2
            exit 1
        fi
    done
    echo "$what: ended with status 0 after the shutdown"
}

trap 'kill -KILL ${pid:-} 2>/dev/null || true' EXIT

# A box after the start-up: the main window's Help finds its page in the
# shipped help, but the help browser set at the start is no program, so it
# says "no program to show help file: ..." (and no desktop browser opens).
start_program
main=$(main_window)
# The Help button's place in a fresh window (three rows of QSO info).
xdotool mousemove --window "$main" 744 86 click 1
wait_for has_box
close_and_check "a close with a box open"

# A shutdown that cannot save: the settings file is a folder by then, and
# the window has moved, so the shutdown has a new place to store.
start_program
# The program may write the file again between the two steps.
ini=$work/config/Quorrel/Morvane.ini
settings_folder() { rm -f "$ini"; mkdir "$ini" 2>/dev/null || true; [[ -d $ini ]]; }
wait_for settings_folder
main=$(main_window)
xdotool windowmove "$main" 40 30
moved() { xwininfo -id "$main" | grep -q 'Absolute upper-left X: *40$'; }
wait_for moved
close_and_check "a close whose shutdown cannot save"
# Settings written within a moment of the last write are gathered and written
# later, so which step meets the failure depends on timing.
grep "program error" "$work/data/Morvane/ErrorLog.txt" || true
