#!/usr/bin/env bash
# RTTY sent through our engine from the transmit pane, F2 then F4 (stop
# when empty): the sound card's recording decodes to exactly the typed
# text, nothing lost at its end and nothing after it.
source "$(dirname "$0")/../lib.sh"

text="RYRYRY CQ CQ DE K1ABC 574 K1ABC K"
settings "${BASE_SETTINGS[@]}"
start_morvane
wait_started
click_mode RTTY
wait_rtty_engine
parecord --device=radio.monitor --rate=8000 --channels=1 --format=s16le --file-format=wav \
    "$WORK/sent.wav" &
recorder=$!
HELPERS+=("$recorder")
WID=$MAIN_WID
type_text "$text"
mark
key F2
wait_log "MMTTYModule.SetTransmit complete"
key F4
wait_log "MMTTYModule.SetReceive complete" 120
# The engine's window, off in the RTTY tab, stays minimised throughout:
# come up, it would take the keyboard, and F4 with it, from the pane.
[[ -z $(xdotool search --onlyvisible --name '^MMTTY Engine$' 2>/dev/null) ]] ||
    fail "the engine's minimised window came up during the transmission"
shot sent
kill -INT "$recorder"
wait "$recorder"
close_alt_f4
expect_exit 0
# The squelch keeps the decoder from taking the tone's sudden start for a
# character, as an operator's receiver does.
decoded=$("$MORVANE_BENCH_DIR/sorrelin_decode" --squelch "$WORK/sent.wav" | tr -s ' \r\n' ' ')
note "decoded: \"$decoded\""
trimmed=${decoded#" "}
[[ ${trimmed%" "} == "$text" ]] || fail "decoded \"$decoded\", sent \"$text\""
