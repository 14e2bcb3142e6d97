#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, ended with it. The
# display is one whose lock file names this Xvfb: two runs started side by
# side, from this suite or any other on the machine, never share a server
# (xvfb-run -a's guess can make them, and a server that picks its number
# with -displayfd leaves no lock for others to see).
#   virtual-display.sh "-screen 0 1366x768x24" COMMAND [ARGUMENT...]
# Exit status: the command's; 1 when no display started.
set -uo pipefail
screen=$1
shift

log=$(mktemp "${TMPDIR:-/tmp}/virtual-display.XXXXXX")
xvfb=
display=
cleanup() {
    if [[ -n $xvfb && -n $display ]] && ! kill -0 "$xvfb" 2>/dev/null; then
        wait "$xvfb"
        echo "virtual-display.sh: Xvfb on $display ended under the command, status $?" >&2
        cat "$log" >&2
    elif [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    fi
    rm -f "$log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Ours once its lock names it and it answers; a number another server holds
# ends the attempt at once.
ours() {
    [[ $(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock") == "$xvfb" ]] &&
        xprop -display ":$1" -root >/dev/null 2>&1
}

deadline=$((SECONDS + 60))
for ((n = 100; n < 400 && SECONDS <= deadline; ++n)); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    # The check below is a client of its own: without -noreset the server
    # resets as it leaves, and the command's first client, coming then, is
    # refused (a window manager "failed to open the display" on a busy CI).
    # shellcheck disable=SC2086 # the screen option is several words
    Xvfb ":$n" $screen -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb=$!
    while kill -0 "$xvfb" 2>/dev/null && ((SECONDS <= deadline)); do
        if ours "$n"; then
            display=:$n
            break 2
        fi
        sleep 0.1
    done
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=
done
if [[ -z $display ]]; then
    echo "virtual-display.sh: no virtual display started:" >&2
    cat "$log" >&2
    exit 1
fi
export DISPLAY=$display
"$@"
