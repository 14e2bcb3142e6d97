#!/usr/bin/env bash
# Morvane killed (SIGKILL) while transmitting RTTY with the engine and
# Sorrelin beside it: within 3 s nothing of theirs plays on, and both end;
# the next start removes the dead run's endpoints and blocks.
source "$(dirname "$0")/../lib.sh"

settings "${BASE_SETTINGS[@]}" "${SORRELIN_SETTINGS[@]}"
sorrelin_settings
start_morvane
wait_started
click_mode RTTY
wait_log "SorrelinModule.SetRunning, theValue = True"
wait_rtty_engine
helpers=$(ps -o pid=,comm= --ppid "$MPID")
note "beside it: $(tr -s ' \n' ' ' <<<"$helpers")"
for name in morvane-rtty-en sorrelin; do
    grep -qw -- "$name" <<<"$helpers" || fail "no $name beside morvane"
done
children=$(awk '{ print $1 }' <<<"$helpers")
note_run_leftovers
WID=$MAIN_WID
type_text "CQ CQ CQ DE K1ABC K1ABC K1ABC CQ CQ CQ DE K1ABC K1ABC K1ABC PSE K"
mark
key F2
wait_log "MMTTYModule.SetTransmit complete"
[[ -n $(pactl list short sink-inputs) ]] || fail "nothing plays while transmitting"
since() { echo $((($(date +%s%N) - $1) / 1000000)); }
killed=$(date +%s%N)
kill -KILL "$MPID"
# The carrier is what must stop at once: the helpers' sound streams end
# when they close their cards, before their processes are gone.
wait_until '[[ -z $(pactl list short sink-inputs) ]]' 10 ||
    fail "still playing 10 s after the kill: $(pactl list short sink-inputs)"
silent=$(since "$killed")
expect_exit 137
for child in $children; do
    name=$(grep -w "^ *$child" <<<"$helpers" | awk '{ print $2 }')
    wait_until "! kill -0 $child 2>/dev/null" 10 ||
        { kill -KILL "$child"; fail "$name outlived its host by 10 s"; }
    note "$name ended by $(since "$killed") ms after the kill"
done
note "the carrier ended by $silent ms after the kill"
((silent <= 3000)) || fail "the carrier went on for $silent ms after its host was killed"

start_morvane
wait_started
expect_leftovers_removed
shot restarted
close_alt_f4
expect_exit 0
