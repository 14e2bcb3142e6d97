#!/usr/bin/env bash
# Ended by the system: SIGTERM runs the whole shutdown and exits 0; after a
# SIGKILL, the next start removes what the dead run left (endpoints, titles,
# shared-memory blocks) and nothing of anyone else's.
source "$(dirname "$0")/../lib.sh"

settings "${BASE_SETTINGS[@]}"
folder=$RUNTIME_FOLDER

start_morvane
wait_started
kill -TERM "$MPID"
expect_exit 0
wait_log "Common.Terminate: Morvane shutdown" 1
[[ -z $(runtime_entries) ]] || fail "a closed run left: $(runtime_entries | tr '\n' ' ')"

start_morvane
wait_started
# RTTY, so that the run has an engine beside it, titles and a block.
click_mode RTTY
wait_until "[[ -L $folder/t.MMTTY%20Engine ]]" || fail "no engine's title in $folder"
note_run_leftovers
[[ -n $DEAD_BLOCKS ]] || fail "RTTY made no shared-memory block"
engines=$(pgrep -P "$MPID")
kill -KILL "$MPID"
expect_exit 137
# Its engine goes with it (or is taken down with it, as a machine's end would).
for engine in $engines; do
    wait_until "! kill -0 $engine 2>/dev/null" 10 ||
        { note "engine $engine outlived its host"; kill -KILL "$engine"; }
done
note "the killed run left $(wc -w <<<"$DEAD_ENTRIES $DEAD_BLOCKS") entries:" $DEAD_ENTRIES $DEAD_BLOCKS
# A live peer's entries stay: a socket this scenario holds bound.
python3 -c '
import os, signal, socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(os.path.join(sys.argv[1], "w0badcafe"))
signal.pause()' "$folder" &
HELPERS+=($!)
wait_until "[[ -S $folder/w0badcafe ]]" || fail "the peer did not bind"

start_morvane
wait_started
expect_leftovers_removed
[[ -S $folder/w0badcafe ]] || fail "a live peer's endpoint was removed"
shot restarted
close_alt_f4
expect_exit 0
