#!/usr/bin/env bash
# The broadband monitor on from the start: nine PSK31 stations from +10 to
# -8 dB played into the sound card; at least eight of their calls reach
# Stations Heard (each new row is a debug line of the log).
source "$(dirname "$0")/../lib.sh"

calls=(K1AA K2BB K3CC K4DD K5EE K6FF K7GG K8HH K9II)
snrs=(10 8 6 3 1 -2 -4 -6 -8)
parts=()
for i in "${!calls[@]}"; do
    c=${calls[$i]}
    "$MORVANE_BENCH_DIR/psk_generate" --mode bpsk31 --freq $((700 + 200 * i)) --snr none \
        --text "CQ CQ CQ DE $c $c $c PSE K   CQ CQ DE $c $c K " --out "$WORK/$c.wav" >/dev/null ||
        fail "psk_generate"
    parts+=("$WORK/$c.wav:${snrs[$i]}")
done
python3 "$DESKTOP_LIB/audio.py" mix "$WORK/stations.wav" "${parts[@]}" || fail "mixing"

settings "${BASE_SETTINGS[@]}" BroadbandDecode/MonitorEnable=1
start_morvane
wait_started
mark
paplay "$WORK/stations.wav" &
HELPERS+=($!)
wait_log_count "HeardForm.ReportStation: added " 8 60
shot heard
note "heard: $(log_since "$MARK" | grep -oE 'ReportStation: added [A-Z0-9/]+' | cut -d' ' -f3 |
    tr '\n' ' ')"
close_alt_f4
expect_exit 0
