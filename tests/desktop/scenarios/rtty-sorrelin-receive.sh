#!/usr/bin/env bash
# The RTTY receive of rtty-receive with Sorrelin, started by Morvane, as the
# decoder: its text, in pane 2, exactly as sent.
source "$(dirname "$0")/../lib.sh"

text="RYRY CQ CQ DE K1ABC 574 OQSGF UTZFD 146 K1ABC K"
python3 "$DESKTOP_LIB/rtty.py" "$WORK/signal.wav" "$text" 5 || fail "rtty.py"
settings "${BASE_SETTINGS[@]}" "${ARCHIVE_SETTINGS[@]}" "${SORRELIN_SETTINGS[@]}"
sorrelin_settings
start_morvane
wait_started
click_mode RTTY
wait_log "SorrelinModule.SetRunning, theValue = True"
wait_rtty_engine
timeout 60 paplay "$WORK/signal.wav" || fail "paplay"
expect_pane 2 "$text"
shot received
close_alt_f4
expect_exit 0
