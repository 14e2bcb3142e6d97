#!/usr/bin/env bash
# The real programs on a desktop as an operator has it: one virtual display
# (Xvfb, 1366x768) with the openbox window manager, one private PulseAudio
# whose default sink is the null sink "radio" (its monitor the default
# source), one private session bus; shared by every scenario in
# scenarios/, each run with its own settings and runtime folders.
#   tests/desktop/run.sh [--build DIR] [SCENARIO...]
# runs all scenarios, or those named (or paths), with the programs of the
# build tree DIR (default build/): from DIR/src/app and DIR/bench, unless
# MORVANE_BIN_DIR and MORVANE_BENCH_DIR say otherwise. The programs of a
# sanitizer build (test.sh's build-test/) report as test.sh's tests do, a
# fault or a leak ending them with a status of their own. Prints a line per
# scenario with its time and verdict; logs stay in build-test/desktop/
# <scenario>/, screenshots in build-test/shots/ (or DESKTOP_WORK and
# DESKTOP_SHOTS); relative paths are taken from the clone's top. Exit status
# 1 when any failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cd "$root" || exit 2

build=$root/build
if [[ ${1:-} == --build ]]; then
    (($# >= 2)) || { echo "desktop: --build needs a folder"; exit 2; }
    build=$(realpath "$2")
    shift 2
fi
export MORVANE_BIN_DIR=${MORVANE_BIN_DIR:-$build/src/app}
export MORVANE_BENCH_DIR=${MORVANE_BENCH_DIR:-$build/bench}
# Read only by sanitized programs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Absolute: the scenarios' home and settings folders are made inside.
DESKTOP_WORK=$(realpath -m "${DESKTOP_WORK:-$root/build-test/desktop}")
DESKTOP_SHOTS=$(realpath -m "${DESKTOP_SHOTS:-$root/build-test/shots}")
export DESKTOP_WORK DESKTOP_SHOTS
limit=${DESKTOP_SCENARIO_LIMIT:-300} # seconds per scenario: a hang

for tool in Xvfb openbox pulseaudio pactl paplay parecord dbus-daemon xdotool xprop import \
    python3 stress-ng; do
    command -v "$tool" >/dev/null ||
        { echo "desktop: $tool missing (tools/install-deps.sh)"; exit 2; }
done
[[ -x $MORVANE_BIN_DIR/morvane ]] ||
    { echo "desktop: no $MORVANE_BIN_DIR/morvane (build the tree)"; exit 2; }

scenarios=()
if (($#)); then
    for name in "$@"; do
        if [[ $name == */* ]]; then
            scenarios+=("$(realpath "$name")")
        else
            scenarios+=("$here/scenarios/${name%.sh}.sh")
        fi
    done
else
    scenarios=("$here"/scenarios/*.sh)
fi

base=$(mktemp -d /tmp/desktop.XXXXXX)
export DESKTOP_BASE=$base
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    "$root/tools/sound-server.sh" stop "$base/sound"
    wait 2>/dev/null
    rm -rf "$base"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Repeats a test until it holds, at most 60 s (a hang, not a speed).
ready() {
    local deadline=$((SECONDS + 60))
    until eval "$1"; do
        if ((SECONDS > deadline)); then
            echo "desktop: $2 did not start"
            tail -n 5 "$base"/*.log 2>/dev/null
            exit 2
        fi
        sleep 0.1
    done
}

# Xvfb names the display it took once it accepts clients; it must not reset
# when a scenario's last client leaves, or the next one may be refused.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -noreset 3>"$base/display" >"$base/xvfb.log" 2>&1 &
pids+=($!)
ready '[[ -s $base/display ]]' "Xvfb"
export DISPLAY=:$(head -n 1 "$base/display")

dbus-daemon --session --address="unix:path=$base/bus" --nofork --nopidfile --print-address=1 \
    >"$base/bus.address" 2>/dev/null &
pids+=($!)
ready '[[ -s $base/bus.address ]]' "the session bus"
export DBUS_SESSION_BUS_ADDRESS=unix:path=$base/bus

openbox --sm-disable >"$base/openbox.log" 2>&1 &
pids+=($!)
ready 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' "openbox"

"$root/tools/sound-server.sh" start "$base/sound" >/dev/null ||
    { echo "desktop: no sound server"; exit 2; }
# shellcheck source=/dev/null
source "$base/sound/env"

echo "desktop: display $DISPLAY 1366x768 with openbox, PulseAudio sink \"radio\", session bus"
failed=0
retried=0
total=$SECONDS
# A scenario that fails is run once more: a sound server or a window manager
# on a loaded machine now and then drops a block or an event the scenario
# waits for. Both verdicts are printed, and the first run's log is kept
# beside the second's; a scenario that fails twice fails the harness.
run_scenario() { # scenario log -> status
    local status=0
    timeout -k 10 "$limit" bash "$1" >"$2" 2>&1 || status=$?
    return $status
}
verdict_of() { # status
    if (($1 == 0)); then
        echo PASS
    elif (($1 == 124)); then
        echo "FAIL (no end within $limit s)"
    else
        echo "FAIL (status $1)"
    fi
}
for scenario in "${scenarios[@]}"; do
    name=$(basename "$scenario" .sh)
    started=$SECONDS
    mkdir -p "$DESKTOP_WORK"
    log=$DESKTOP_WORK/$name.txt
    rm -rf "$DESKTOP_WORK/$name.first.txt" "$DESKTOP_WORK/$name.first"
    status=0
    run_scenario "$scenario" "$log" || status=$?
    verdict=$(verdict_of $status)
    if ((status != 0)); then
        mv "$log" "$DESKTOP_WORK/$name.first.txt"
        [[ -d $DESKTOP_WORK/$name ]] && mv "$DESKTOP_WORK/$name" "$DESKTOP_WORK/$name.first"
        first=$verdict
        status=0
        run_scenario "$scenario" "$log" || status=$?
        verdict="$(verdict_of $status) on a second run, the first $first"
        retried=$((retried + 1))
        ((status != 0)) && failed=$((failed + 1))
    fi
    printf 'desktop: %-24s %4d s  %s\n' "$name" $((SECONDS - started)) "$verdict"
    if [[ -e $DESKTOP_WORK/$name.first.txt ]]; then
        echo "    the first run's end:"
        sed 's/^/    /' "$DESKTOP_WORK/$name.first.txt" | tail -n 15
        if ((status != 0)); then
            echo "    the second run's end:"
            sed 's/^/    /' "$log" | tail -n 15
        fi
    fi
done
printf 'desktop: %d of %d scenarios failed (%d run twice), %d s in all; shots in %s\n' \
    "$failed" "${#scenarios[@]}" "$retried" $((SECONDS - total)) "$DESKTOP_SHOTS"
((failed == 0))
