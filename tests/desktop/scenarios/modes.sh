#!/usr/bin/env bash
# Every mode button in turn and back to PSK31, 20 s in each (or
# DESKTOP_MODE_DWELL), the sound card running.
source "$(dirname "$0")/../lib.sh"

dwell=${DESKTOP_MODE_DWELL:-20}

settings "${BASE_SETTINGS[@]}"
start_morvane
wait_started
for mode in PSK31 PSK63 PSK125 RTTY CW Phone PSK31; do
    click_mode "$mode"
    alive_for "$dwell"
    shot "$mode"
done
close_alt_f4
expect_exit 0
