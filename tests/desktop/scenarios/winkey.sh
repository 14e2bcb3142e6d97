#!/usr/bin/env bash
# CW through a WinKey keyer chip (winkey.py, on a pseudo-terminal that the
# settings name as COM5): the program opens the chip's host mode in CW, the
# text typed in lower case and started with F2 and stopped with F4 is keyed
# by the chip exactly, in upper case, and the chip's echoes, one a character,
# fill receive pane 0; once the last echo is in, the program returns to
# receive by itself and the chip falls idle; the close ends host mode.
source "$(dirname "$0")/../lib.sh"

typed="cq cq de k1abc k1abc k"
link=$WORK/winkey
chip=$WORK/chip.log
python3 "$DESKTOP_LIB/winkey.py" "$link" "$chip" --version 23 --pot 30 &
HELPERS+=($!)
wait_until "[[ -L $link ]]" || fail "the chip did not start"
settings "${BASE_SETTINGS[@]}" "${ARCHIVE_SETTINGS[@]}" CW/CWKeyingMode=4 CW/CWSerialPort=5 \
    "SerialPorts/COM5=$link"
start_morvane
wait_started
click_mode CW
wait_log "WinKeyModule.DeQueueIncomingChar, WinKeyVersion = 23"
grep -qx "open 23" "$chip" || fail "the program took a version the chip did not send"
shot connected
WID=$MAIN_WID
type_text "$typed"
mark
key F2
wait_log "WinKeyModule.StartTransmit"
key F4
wait_log "TransmitBuffer empty, TerminateTransmissionFlag=True" 120
note "back to receive once the chip's last echo came"
sent=${typed^^}
expect_pane 0 "$sent"
echoes=$(log_since "$MARK" | grep -c "WinKeyModule.DeQueueIncomingChar, theChar = ")
((echoes == ${#sent})) || fail "$echoes echoes taken, the chip sent ${#sent}"
keyed=$(cat "$chip.keyed")
[[ $keyed == "$sent" ]] || fail "the chip keyed \"$keyed\", typed \"$typed\""
wait_until "[[ \$(grep '^status' \"$chip\" | tail -n 1) == 'status c0' ]]" 10 ||
    fail "the chip is not idle: $(grep '^status' "$chip" | tail -n 1)"
shot sent
close_alt_f4
expect_exit 0
[[ $(grep -E '^(open|close)' "$chip" | tail -n 1) == close ]] ||
    fail "the program left the chip in host mode"
