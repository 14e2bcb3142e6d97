#!/usr/bin/env bash
# An operator's whole PSK31 contact after a first start, from the keyboard:
# dial, callsign, name, QTH and reports typed into the QSO panel, the sample
# "Answer" macro sent (its stop returns to receive and the sound card falls
# silent), the QSO logged. The minilog, read back by our own ADIF reader,
# holds the QSO as typed, on 20 m in PSK31, timed as it was made. Without a
# logging partner there is no DXCC lookup, so the check for one is off.
source "$(dirname "$0")/../lib.sh"

settings "${BASE_SETTINGS[@]}" Log/RequireDXCC=0
start_morvane
wait_started
psk_contact DL2ABC Hans Berlin
close_alt_f4
expect_exit 0
expect_answer_sent DL2ABC
# A new minilog is UTF-8; ASCII alone reads the same whatever its lengths count.
read_minilog --encoding utf-8
expect_fields CALL=DL2ABC NAME=Hans QTH=Berlin RST_SENT=599 RST_RCVD=579 MODE=PSK31 \
    FREQ=14.0715 BAND=20M FREQ_RX=14.0715 BAND_RX=20M STATION_CALLSIGN=K1ABC
expect_one_qso_timed
grep -qx 'header ADIF export file for K1ABC' <<<"$MINILOG_FIELDS" ||
    fail "the minilog's header does not name the station"
