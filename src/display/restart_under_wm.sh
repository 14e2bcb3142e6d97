#!/usr/bin/env bash
# Starts and closes the program five times under a window manager on a
# virtual screen, as an operator would (Alt+F4 on the framed window), and
# checks that the main window's stored place and size stay as the first
# close left them. Run on a virtual display:
#   tools/virtual-display.sh "-screen 0 1600x1000x24" restart_under_wm.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
runs=${3:-5}
rm -rf "$work"
mkdir -p "$work/config/Quorrel" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
printf '[General]\nCallsign=K1ABC\n' >"$work/config/Quorrel/Morvane.ini"
# Folders of its own: the user's are never touched, and no program of
# another test (its instance lock, its endpoints) is seen.
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
# Start-up boxes (no sound card here) are answered by their default button.
export MORVANE_TEST_PROMPTS=$work/prompts.txt

# Waits for a condition, polling, for at most 60 s.
wait_for() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        if ((SECONDS > deadline)); then
            echo "gave up waiting for: $*" >&2
            return 1
        fi
        sleep 0.1
    done
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# The framed main window's id, once the window manager has framed it.
main_window() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
        if xprop -id "$id" WM_NAME 2>/dev/null | grep -q ' for K1ABC' &&
            xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
framed() { main_window >/dev/null; }

stored() {
    grep -E '^MorvaneMain(Left|Top|Width|Height|WindowState)=' "$work/config/Quorrel/Morvane.ini" | sort
}

openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
wm=$!
pid=""
trap 'kill $wm $pid 2>/dev/null || true' EXIT
wait_for wm_running

first=""
for ((run = 1; run <= runs; run++)); do
    "$program" >"$work/run$run.log" 2>&1 &
    pid=$!
    if ! wait_for framed; then
        tail -n 40 "$work/run$run.log" >&2
        exit 1
    fi
    id=$(main_window)
    xdotool windowactivate --sync "$id" key --clearmodifiers alt+F4
    if ! wait "$pid"; then
        echo "run $run: the program ended with an error" >&2
        tail -n 40 "$work/run$run.log" >&2
        exit 1
    fi
    pid=""
    now=$(stored)
    echo "run $run: $(echo $now)"
    if [[ -z $now ]]; then
        echo "run $run: nothing stored" >&2
        exit 1
    fi
    if [[ -z $first ]]; then
        first=$now
    elif [[ $now != "$first" ]]; then
        echo "run $run moved or resized the window: was $(echo $first)" >&2
        exit 1
    fi
done
echo "the same place and size after $runs starts"
