#!/usr/bin/env bash
# RTTY through our engine: a signal at +5 dB in 3 kHz with letters and
# figures words (a letters word after a figures word has no LTRS: the sender
# counts on unshift on space) shows in pane 0 exactly as sent.
source "$(dirname "$0")/../lib.sh"

text="RYRY CQ CQ DE K1ABC 574 OQSGF UTZFD 146 K1ABC K"
python3 "$DESKTOP_LIB/rtty.py" "$WORK/signal.wav" "$text" 5 || fail "rtty.py"
settings "${BASE_SETTINGS[@]}" "${ARCHIVE_SETTINGS[@]}"
start_morvane
wait_started
click_mode RTTY
wait_rtty_engine
timeout 60 paplay "$WORK/signal.wav" || fail "paplay"
expect_pane 0 "$text"
shot received
close_alt_f4
expect_exit 0
