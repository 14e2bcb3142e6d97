#!/usr/bin/env bash
# The contact of contact.sh with a name and QTH beyond ASCII, and the macro
# given before the start: a new minilog is UTF-8 and its field lengths count
# characters, as the program writes one; read that way by our own ADIF
# reader, every value comes back as typed and every length ends its value
# exactly at the blank that parts fields.
source "$(dirname "$0")/../lib.sh"

name="Jürgen"
qth="Kraków"
keys_for "$name$qth"
settings "${BASE_SETTINGS[@]}" Log/RequireDXCC=0
start_morvane
wait_started
# This time the macro goes first and F2 after it: its stop still ends it.
MACRO_FIRST=1 psk_contact SP9XYZ "$name" "$qth"
close_alt_f4
expect_exit 0
expect_answer_sent SP9XYZ
read_minilog --encoding utf-8 --count characters
expect_fields CALL=SP9XYZ "NAME=$name" "QTH=$qth" MODE=PSK31 BAND=20M
expect_one_qso_timed
grep -qF "$(printf '<NAME:6>J\xc3\xbcrgen <QTH:6>Krak\xc3\xb3w ')" "$MINILOG" ||
    fail "the name and QTH are not in UTF-8 with their characters counted"
