#!/usr/bin/env bash
# The program started beside the test run's sound server (tools/sound-server.sh,
# PULSE_SERVER set): it opens its default devices through the server, with
# no "unable to start soundcard" box, and the server sees its playback and
# recording streams. Skipped (status 77) without a server.
#   through_sound_server.sh PROGRAM WORKDIR
set -euo pipefail
program=$1
work=$2
if [[ -z ${MORVANE_SOUND_SERVER:-} || -z ${PULSE_SERVER:-} ]]; then
    echo "skipped: no sound server in this run (tools/sound-server.sh)"
    exit 77
fi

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

rm -rf "$work"
mkdir -p "$work/config/Quorrel" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
printf '[General]\nCallsign=K1ABC\nDebug=1\n' >"$work/config/Quorrel/Morvane.ini"
# A runtime folder of its own: no other test's program holds its instance lock.
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime \
    MORVANE_TEST_PROMPTS=$work/prompts.txt QT_QPA_PLATFORM=offscreen \
    "$program" >"$work/program.log" 2>&1 &
pid=$!
trap 'kill -KILL $pid 2>/dev/null || true' EXIT

started() { grep -qF "MorvaneMain.Form_Load: complete" "$work/data/Morvane/ErrorLog.txt" 2>/dev/null; }
# Streams of clients named "morvane", playing and recording.
streams() {
    local clients
    clients=$(pactl list short clients | awk '$3 == "morvane" { print $1 }' | tr '\n' ' ')
    [[ -n $clients ]] || return 1
    pactl list short sink-inputs | awk -v c=" $clients" 'index(c, " " $3 " ")' | grep -q . &&
        pactl list short source-outputs | awk -v c=" $clients" 'index(c, " " $3 " ")' | grep -q .
}
wait_for started
# The start-up's boxes come before its end.
if grep -q "unable to start soundcard" "$work/prompts.txt" 2>/dev/null; then
    echo "the start-up could not open the sound devices:" >&2
    cat "$work/prompts.txt" >&2
    exit 1
fi
wait_for streams
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
if ((status != 0)); then
    echo "ended with status $status" >&2
    tail -n 40 "$work/program.log" >&2
    exit 1
fi
echo "played and recorded through the sound server"
