#!/usr/bin/env bash
# PSK31 sent from the transmit pane while busy processes load every core but
# two (six on eight cores; at least one): the sound card's recording decodes
# to exactly the typed text and has no gap over 20 ms.
source "$(dirname "$0")/../lib.sh"

text="CQ CQ DE K1ABC K1ABC PSE K"
settings "${BASE_SETTINGS[@]}"
start_morvane
wait_started
busy=$(( $(nproc) - 2 ))
stress-ng --cpu $(( busy > 0 ? busy : 1 )) --quiet &
HELPERS+=($!)
parecord --device=radio.monitor --rate=8000 --channels=1 --format=s16le --file-format=wav \
    "$WORK/sent.wav" &
recorder=$!
HELPERS+=("$recorder")
WID=$MAIN_WID
type_text "$text"
mark
key F2
wait_log "PSKXcvr.SetTransmit"
key F4
wait_log "PSKXcvr.SetReceive" 120
shot sent
kill -INT "$recorder"
wait "$recorder"
close_alt_f4
expect_exit 0
decoded=$("$MORVANE_BENCH_DIR/psk_decode" --mode bpsk31 --freq 1500 --squelch 50 "$WORK/sent.wav" |
    tr -s ' \r\n' ' ')
note "decoded: \"$decoded\""
python3 "$DESKTOP_LIB/audio.py" gaps "$WORK/sent.wav" 20 || gaps="gaps over 20 ms"
trimmed=${decoded#" "}
[[ ${trimmed%" "} == "$text" ]] || wrong="decoded \"$decoded\", sent \"$text\""
[[ -z ${gaps:-}${wrong:-} ]] || fail "${gaps:-}${gaps:+; }${wrong:-}"
