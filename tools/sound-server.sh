#!/usr/bin/env bash
# A private PulseAudio server for the tests: its own runtime and home folders
# under DIR, a null sink "radio" as the default sink and its monitor as the
# default source, as an operator sets up a cable between two programs.
#   sound-server.sh start DIR   starts it and writes DIR/env (PULSE_SERVER ...)
#   sound-server.sh stop DIR    ends it by its process id
set -euo pipefail
action=$1
dir=$(realpath -m "$2")

case $action in
start)
    rm -rf "$dir"
    mkdir -p "$dir/runtime" "$dir/home"
    chmod 700 "$dir/runtime"
    export XDG_RUNTIME_DIR=$dir/runtime HOME=$dir/home
    export PULSE_SERVER=unix:$dir/runtime/pulse/native
    # As root (CI) the server warns and works.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --log-target="file:$dir/server.log" \
        -L module-native-protocol-unix -L "module-null-sink sink_name=radio" \
        >/dev/null 2>&1 &
    echo $! >"$dir/pid"
    deadline=$((SECONDS + 20))
    until pactl info >/dev/null 2>&1; do
        if ((SECONDS > deadline)) || ! kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
            echo "sound server: did not start (see $dir/server.log)" >&2
            kill "$(cat "$dir/pid")" 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    pactl set-default-sink radio
    pactl set-default-source radio.monitor
    # Tests that give a program its own runtime folder still reach the server.
    printf 'export PULSE_SERVER=%q\nexport MORVANE_SOUND_SERVER=1\n' "$PULSE_SERVER" >"$dir/env"
    echo "sound server: PulseAudio with sink \"radio\" (pid $(cat "$dir/pid"))"
    ;;
stop)
    if [[ -f $dir/pid ]]; then
        pid=$(cat "$dir/pid")
        kill "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
