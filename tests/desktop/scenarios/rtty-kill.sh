#!/usr/bin/env bash
# Morvane killed (SIGKILL) while transmitting RTTY with the engine and
# Sorrelin beside it: both end within 3 s and nothing of theirs plays on;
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
killed=$(date +%s%N)
kill -KILL "$MPID"
expect_exit 137
late=
for child in $children; do
    name=$(grep -w "^ *$child" <<<"$helpers" | awk '{ print $2 }')
    wait_until "! kill -0 $child 2>/dev/null" 10 ||
        { kill -KILL "$child"; fail "$name outlived its host by 10 s"; }
    took=$((($(date +%s%N) - killed) / 1000000))
    note "$name ended by $took ms after the kill"
    ((took <= 3000)) || late+="$name by $took ms; "
done
[[ -z $late ]] || fail "ended late after their host: $late"
playing=$(pactl list short sink-inputs)
[[ -z $playing ]] || fail "still playing after the end: $playing"

start_morvane
wait_started
expect_leftovers_removed
shot restarted
close_alt_f4
expect_exit 0
