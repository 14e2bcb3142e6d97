#!/usr/bin/env bash
# A new operator's first start: asked for a callsign, up 30 s, closed with
# Alt+F4; the place is kept, and three more starts open where it was left.
source "$(dirname "$0")/../lib.sh"

settings General/Debug=1
start_morvane
wait_window '^Morvane initialization$'
type_text K1ABC
key Return
wait_started
shot started
alive_for 30
first=$(window_place "$MAIN_WID")
shot alive
close_alt_f4
expect_exit 0
[[ $(ini_get General Callsign) == K1ABC ]] || fail "callsign not stored"
stored() { echo "$(ini_get General MorvaneMainLeft) $(ini_get General MorvaneMainTop)" \
    "$(ini_get General MorvaneMainWidth) $(ini_get General MorvaneMainHeight)"; }
place=$(stored)
[[ $place =~ ^-?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+$ ]] || fail "no place stored: \"$place\""
note "window at $first, stored as $place"

for again in 2 3 4; do
    start_morvane
    wait_started
    # The window manager may still be placing it: a wrong place stays wrong.
    wait_until '[[ $(window_place "$MAIN_WID") == "$first" ]]' 10 ||
        fail "start $again: window at $(window_place "$MAIN_WID"), was at $first"
    shot "start$again"
    close_alt_f4
    expect_exit 0
    [[ $(stored) == "$place" ]] || fail "start $again: stored $(stored), was $place"
done
