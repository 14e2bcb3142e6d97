# shellcheck shell=bash
# The shared set-up of every desktop scenario; a scenario sources it and is
# then a few lines of these helpers. run.sh has started the display, the
# window manager, the sound server and the session bus, and exported:
#   DISPLAY, DBUS_SESSION_BUS_ADDRESS, PULSE_SERVER (the shared desktop)
#   MORVANE_BIN_DIR (the programs), MORVANE_BENCH_DIR (the bench tools)
#   DESKTOP_WORK (logs per scenario), DESKTOP_SHOTS (screenshots)
# Each scenario gets its own settings, data and runtime folders. Every wait
# is for an event (a log line, a file, a window, an exit) with a bound that
# only a hang reaches; fixed waits are only those a scenario is about
# ("alive 30 s").
set -uo pipefail

SCENARIO=$(basename "$0" .sh)
DESKTOP_LIB=$(dirname "${BASH_SOURCE[0]}")
WORK=$DESKTOP_WORK/$SCENARIO
BOUND=${DESKTOP_BOUND:-60} # seconds: a hang, not a speed
rm -rf "$WORK"
mkdir -p "$WORK" "$DESKTOP_SHOTS"
rm -f "$DESKTOP_SHOTS/$SCENARIO-"*.png
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/config XDG_DATA_HOME=$WORK/data
# Short, for the socket paths under it; inside run.sh's folder, which goes
# whatever becomes of the scenario.
XDG_RUNTIME_DIR=$(mktemp -d "${DESKTOP_BASE:-/tmp}/rt.XXXXXX")
export XDG_RUNTIME_DIR QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Quorrel" "$XDG_DATA_HOME"
INI=$XDG_CONFIG_HOME/Quorrel/Morvane.ini
LOG=$XDG_DATA_HOME/Morvane/ErrorLog.txt
RUN=0       # the program's starts so far
MPID=       # the running program
WID=        # the window found last
MARK=0      # where in the log the next wait_log starts
RUN_START=0 # where in the log this run's lines start
HELPERS=()  # other processes the scenario started (players, recorders, load)

note() { echo "$SCENARIO: [${SECONDS} s] $*"; }

fail() {
    echo "$SCENARIO: FAIL: $*" >&2
    shot failed
    exit 1
}

# Saves the whole screen as build-test/shots/<scenario>-<step>.png.
shot() {
    timeout 30 import -window root "$DESKTOP_SHOTS/$SCENARIO-$1.png" 2>/dev/null ||
        echo "$SCENARIO: no screenshot $1" >&2
}

# Repeats a test until it holds; false after BOUND seconds (or $2).
wait_until() {
    local what=$1 bound=${2:-$BOUND}
    local deadline=$((SECONDS + bound))
    until eval "$what"; do
        ((SECONDS > deadline)) && return 1
        sleep 0.1
    done
}

running() { [[ -n $MPID ]] && kill -0 "$MPID" 2>/dev/null; }

# Writes the settings file: arguments "Section/Key=Value", in order, then
# the words of DESKTOP_SETTINGS (a developer's additions to every scenario).
settings() {
    local line section extra order=()
    local -A lines=()
    read -r -a extra <<<"${DESKTOP_SETTINGS:-}"
    for line in "$@" "${extra[@]}"; do
        section=${line%%/*}
        [[ -v lines[$section] ]] || order+=("$section")
        lines[$section]+="${line#*/}"$'\r\n'
    done
    : >"$INI"
    for section in "${order[@]}"; do
        printf '[%s]\r\n%s' "$section" "${lines[$section]}" >>"$INI"
    done
}

# What a new operator's first session needs to get past the start-up: the
# debug log (the scenarios read it), a callsign and the desktop's sound.
BASE_SETTINGS=(General/Debug=1 General/Callsign=K1ABC SoundCard/SoundcardName=pulse
               SoundCard/OutputSoundcardName=pulse)

# A stored value, or empty.
ini_get() {
    [[ -f $INI ]] || return 0
    awk -v section="[$1]" -v key="$2" '
        { sub(/\r$/, "") }
        /^\[/ { here = ($0 == section); next }
        here && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$INI"
}

log_size() { stat -c %s "$LOG" 2>/dev/null || echo 0; }
# The log from the mark on. A reader that stops early (grep -q) is no
# failure of the pipe.
log_since() { tail -c +$(($1 + 1)) "$LOG" 2>/dev/null || true; }
# Later waits look only at what the program logs from now on.
mark() { MARK=$(log_size); }

# Waits for a line containing TEXT (fixed text) logged since the mark.
wait_log() {
    local text=$1 bound=${2:-$BOUND}
    wait_until "log_since $MARK | grep -qF -- \"\$text\" || ! running" "$bound" ||
        fail "no \"$text\" in the log within $bound s"
    log_since "$MARK" | grep -qF -- "$text" || died "waiting for \"$text\""
}

# Waits until at least N lines matching the extended pattern are logged since the mark.
wait_log_count() {
    local pattern=$1 count=$2 bound=${3:-$BOUND}
    wait_until "(( \$(log_since $MARK | grep -cE -- \"\$pattern\") >= count )) || ! running" \
        "$bound"
    local got
    got=$(log_since "$MARK" | grep -cE -- "$pattern")
    ((got >= count)) && return
    running && fail "$got of $count lines /$pattern/ within $bound s"
    died "waiting for /$pattern/"
}

# The program ended while it should run: says how.
died() {
    local status=0
    running && { kill -KILL "$MPID"; fail "morvane still ran while $1"; }
    wait "$MPID" 2>/dev/null || status=$?
    MPID=
    local how="status $status"
    ((status > 128)) && how="signal $((status - 128)) ($(kill -l $((status - 128)) 2>/dev/null))"
    tail -n 5 "$WORK/run$RUN.err" >&2
    fail "morvane ended ($how) while $1"
}

# Starts the program (arguments pass on) with this scenario's folders.
start_morvane() {
    RUN=$((RUN + 1))
    RUN_START=$(log_size)
    MARK=$RUN_START
    "$MORVANE_BIN_DIR/morvane" "$@" >"$WORK/run$RUN.out" 2>"$WORK/run$RUN.err" &
    MPID=$!
    note "run $RUN: morvane started (pid $MPID)"
}

# Waits for a visible window whose title matches the pattern; sets WID.
find_window() {
    WID=$(timeout 10 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [[ -n $WID ]]
}
wait_window() {
    local pattern=$1 bound=${2:-$BOUND}
    wait_until "find_window \"\$pattern\" || ! running" "$bound" ||
        fail "no window \"$pattern\" within $bound s"
    find_window "$pattern" || died "waiting for the window \"$pattern\""
}
MAIN_TITLE='^Morvane [0-9]'

# Waits for the start-up to complete and the main window to show.
wait_started() {
    wait_log "MorvaneMain.Form_Load: complete"
    wait_window "$MAIN_TITLE"
    MAIN_WID=$WID
}

# Keys to the window found last (xdotool key names: Return, alt+F4, F2).
key() {
    timeout 10 xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
    timeout 10 xdotool key --clearmodifiers "$@" || fail "xdotool key $*"
}
type_text() {
    timeout 10 xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
    timeout 60 xdotool type --delay 40 --clearmodifiers "$1" || fail "xdotool type"
}
# Text beyond ASCII is typed as surely as letters only from keys of its own
# (keymap.py): call this with it before the program starts.
keys_for() { timeout 30 python3 "$DESKTOP_LIB/keymap.py" "$1" || fail "no keys for \"$1\""; }

# Clicks at a point inside the window found last.
click_at() {
    timeout 10 xdotool windowactivate --sync "$WID" >/dev/null 2>&1 || true
    timeout 10 xdotool mousemove --window "$WID" "$1" "$2" click 1 || fail "xdotool click"
}

# The window's place and size inside its frame: "X Y WIDTH HEIGHT".
window_place() {
    timeout 10 xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Clicks a mode button (PSK31 RTTY PSK63 CW Phone PSK125), found on the
# screen wherever the layout has put it, and waits for the switch to begin
# (a switch out of RTTY ends later, once the engine has let go).
MODES=(PSK31 RTTY PSK63 CW Phone PSK125)
# The buttons' points into MODE_POINTS. The RTTY engine's own window opens
# on top, a while after the switch to RTTY, and may cover the buttons: an
# operator would move it aside; the harness minimises it.
mode_points() {
    local w
    for w in $(xdotool search --name "MMTTY Engine" 2>/dev/null); do
        xdotool windowminimize "$w" 2>/dev/null || true
    done
    MODE_POINTS=$(timeout 30 import -window root -depth 8 -colorspace Gray pgm:- |
        timeout 30 python3 "$DESKTOP_LIB/mode_buttons.py" 2>/dev/null)
}
# The points once two looks half a second apart agree: a window still being
# laid out (a slow sanitizer build's) would take a click meant for one button
# on another.
settled_mode_points() {
    local before
    mode_points || return 1
    before=$MODE_POINTS
    sleep 0.5
    mode_points && [[ $MODE_POINTS == "$before" ]]
}
click_mode() {
    local want=$1 i
    for i in "${!MODES[@]}"; do [[ ${MODES[$i]} == "$want" ]] && break; done
    [[ ${MODES[$i]} == "$want" ]] || fail "no mode $want"
    wait_until settled_mode_points 30 || fail "no settled mode buttons on the screen"
    read -r x y <<<"$(sed -n "$((i + 1))p" <<<"$MODE_POINTS")"
    mark
    timeout 10 xdotool mousemove "$x" "$y" click 1 || fail "xdotool click"
    wait_log "MorvaneMain.ModeButton_Click: $want"
    note "mode $want"
}

# The program must stay up for this long: the scenario's own span.
alive_for() {
    local deadline=$((SECONDS + $1))
    while ((SECONDS < deadline)); do
        running || died "it should run for $1 s"
        sleep 0.5
    done
}

close_alt_f4() {
    WID=$MAIN_WID
    key alt+F4
}

# Waits for the program's end and checks its status and this run's logs.
expect_exit() {
    local want=$1 status=0
    wait_until "! running" ||
        { kill -KILL "$MPID"; fail "morvane still runs $BOUND s after the close"; }
    wait "$MPID" || status=$?
    MPID=
    if ((status != want)); then
        tail -n 5 "$WORK/run$RUN.err" >&2
        fail "morvane ended with status $status, expected $want"
    fi
    assert_no_warnings
    note "run $RUN: ended with status $status"
}

# What no run may show: a program error in the log, a Qt warning about
# painting, fonts or geometry on stderr.
WARNINGS='QPainter|Recursive repaint|paintEngine|QFont|setGeometry|QWidget::|QPixmap|QBackingStore'
assert_no_warnings() {
    local errors warnings
    errors=$(log_since "$RUN_START" | grep -m 3 -F "program error")
    [[ -z $errors ]] || fail "run $RUN logged: $errors"
    warnings=$(grep -m 3 -E "$WARNINGS" "$WORK/run$RUN.err")
    [[ -z $warnings ]] || fail "run $RUN wrote on stderr: $warnings"
}

# Ends whatever the scenario left running, by process id.
finish() {
    local status=$?
    trap - EXIT
    for p in "${HELPERS[@]}"; do kill "$p" 2>/dev/null; done
    if running; then
        kill -KILL "$MPID" 2>/dev/null
    fi
    wait 2>/dev/null
    rm -rf "$XDG_RUNTIME_DIR"
    exit "$status"
}
trap finish EXIT
trap 'exit 143' TERM INT
# DESKTOP_TRACE=1 shows every step of the scenario in its output.
if [[ -n ${DESKTOP_TRACE:-} ]]; then set -x; fi

# --- RTTY ---------------------------------------------------------------
# The receive panes' text is read from their auto-archive files.
ARCHIVE=$WORK/archive
ARCHIVE_SETTINGS=(Display/AutoArchive=1 "Display/AutoArchiveFolder=$ARCHIVE")
# Sorrelin, the program shipped beside morvane, as the RTTY decoder.
SORRELIN_SETTINGS=(Sorrelin/SorrelinEnabled=1 Sorrelin/SorrelinFilename=sorrelin)
# Sorrelin's own settings file, as its operator has set it up: it sends on
# the desktop's sound card (Morvane writes only its input there); more
# "Key=Value" lines may follow.
sorrelin_settings() {
    mkdir -p "$XDG_DATA_HOME/Morvane"
    printf '[Sorrelin]\r\nTXnameid=pulse\r\n' >"$XDG_DATA_HOME/Morvane/sorrelin.ini"
    (($#)) && printf '%s\r\n' "$@" >>"$XDG_DATA_HOME/Morvane/sorrelin.ini"
    return 0
}

# A pane's text since the archive's last stamp, each run of white space as
# one space, trimmed.
pane_text() {
    local file=$ARCHIVE/Pane$1.txt
    [[ -f $file ]] || return 0
    python3 -c '
import re, sys
text = open(sys.argv[1], encoding="latin-1", newline="").read()
stamp = re.compile(r"\r\n\d\d-[A-Za-z]{3}-\d{4} \d\d:\d\d:\d\d [^\r\n]*\r\n")
print(" ".join(stamp.split(text)[-1].split()))' "$file"
}

# Waits for the engine Morvane started for RTTY to take its host's window.
wait_rtty_engine() { wait_log "MMTTYModule.KickoffMMTTY: complete"; }

# Waits until the pane shows exactly TEXT; fails saying what it shows.
expect_pane() {
    local pane=$1 text=$2 bound=${3:-30}
    wait_until '[[ $(pane_text "$pane") == "$text" ]] || ! running' "$bound"
    running || died "waiting for pane $pane's text"
    local shown
    shown=$(pane_text "$pane")
    [[ $shown == "$text" ]] || fail "pane $pane shows \"$shown\", sent \"$text\""
    note "pane $pane: \"$shown\""
}

# What a run leaves in the runtime folder and /dev/shm: endpoints (w...),
# titles (t....) and shared-memory blocks.
RUNTIME_FOLDER=$XDG_RUNTIME_DIR/quorrel
runtime_entries() { ls -A "$RUNTIME_FOLDER" 2>/dev/null | grep -E '^(w|t\.)' | sort; }
shm_blocks() { ls -A /dev/shm | grep -E "^quorrel\.$(id -u)\." | sort; }

# Notes the running program's entries and blocks (a block's name ends in the
# handle of the endpoint that made it; other programs make blocks meanwhile)
# into DEAD_ENTRIES and DEAD_BLOCKS, before it is killed.
note_run_leftovers() {
    DEAD_ENTRIES=$(runtime_entries)
    [[ -n $DEAD_ENTRIES ]] || fail "a running program shows no endpoint in $RUNTIME_FOLDER"
    local entry
    DEAD_BLOCKS=$(for entry in $DEAD_ENTRIES; do
        [[ $entry == w* ]] && shm_blocks | grep -E "\.${entry#w}\$"; done)
}

# After the next start: nothing noted by note_run_leftovers is left. A title
# may name a new run's endpoint by now; an endpoint's name is new each run.
expect_leftovers_removed() {
    local entry block
    for entry in $DEAD_ENTRIES; do
        [[ -e $RUNTIME_FOLDER/$entry || -L $RUNTIME_FOLDER/$entry ]] || continue
        [[ $entry == w* ]] && fail "endpoint $entry of the killed run is still there"
        grep -qxF -- "$(readlink "$RUNTIME_FOLDER/$entry")" <<<"$DEAD_ENTRIES" &&
            fail "title $entry of the killed run is still there"
    done
    for block in $DEAD_BLOCKS; do
        [[ ! -e /dev/shm/$block ]] || fail "block $block of the killed run is still there"
    done
}

# --- Contacts -----------------------------------------------------------
# The minilog of a first start with the base settings: in the data folder,
# named after the station's callsign.
MINILOG=$XDG_DATA_HOME/Morvane/K1ABC.ADI
# A first start's macros (the PSK sample bank): F6 "Answer" sends
# "<callsign> <callsign> de <mycall> <mycall> <mycall> kn" and its stop.
ANSWER_MACRO='%s %s de K1ABC K1ABC K1ABC kn'

# An operator's PSK31 contact, all from the keyboard: the dial set to
# 14070 kHz, the callsign entered, name, QTH and both reports typed into the
# QSO panel (the received report starts the QSO), the transmitter started
# (F2), F6 "Answer" sent, whose stop returns to receive once it is sent, the
# transmitter left alone 3 s, and the QSO logged (Ctrl+L). The sound card's
# output is recorded into $WORK/sent.wav throughout. The moments that bound
# the QSO's start and end (seconds since the epoch) are left in ON_FROM,
# ON_TO, OFF_FROM and OFF_TO.
psk_contact() {
    local call=$1 name=$2 qth=$3 recorder
    parecord --device=radio.monitor --rate=8000 --channels=1 --format=s16le \
        --file-format=wav "$WORK/sent.wav" &
    recorder=$!
    HELPERS+=("$recorder")
    WID=$MAIN_WID
    key ctrl+x
    type_text 14070
    key Return
    mark
    key ctrl+c
    type_text "$call"
    key Return
    wait_log "MorvaneMain.ProcessCallsignEnter complete"
    key ctrl+n
    type_text "$name"
    key ctrl+q
    type_text "$qth"
    key ctrl+s
    type_text 599
    ON_FROM=$(date +%s)
    key ctrl+r
    type_text 579
    shot fields
    mark
    if [[ ${MACRO_FIRST:-} ]]; then
        # The macro while receiving, then the start: its stop must hold.
        key F6
        wait_log "MorvaneMain.ExecuteMacro: complete"
        key F2
        wait_log "PSKXcvr.SetTransmit"
        ON_TO=$(date +%s)
    else
        key F2
        wait_log "PSKXcvr.SetTransmit"
        # The keys before F2 have all been taken.
        ON_TO=$(date +%s)
        mark
        key F6
    fi
    wait_log "PSKXcvr.SetReceive" 120
    note "back to receive by the macro's stop"
    shot sent
    mark
    alive_for 3
    log_since "$MARK" | grep -qF "PSKXcvr.SetTransmit" && fail "the transmitter went on again"
    kill -INT "$recorder"
    wait "$recorder"
    OFF_FROM=$(date +%s)
    key ctrl+l
    wait_until "grep -q '<EOR>' \"\$MINILOG\" 2>/dev/null" || fail "no QSO in $MINILOG"
    OFF_TO=$(date +%s)
    note "logged"
    shot logged
}

# The recording of psk_contact decodes to exactly the macro's text for the
# callsign, and the sound card is silent after it (the transmitter is off).
expect_answer_sent() {
    local want decoded trimmed
    # shellcheck disable=SC2059
    want=$(printf "$ANSWER_MACRO" "$1" "$1")
    # The squelch keeps the decoder from taking the carrier's sudden start for
    # a character.
    decoded=$("$MORVANE_BENCH_DIR/psk_decode" --mode bpsk31 --freq 1500 --squelch 50 \
        "$WORK/sent.wav" | tr -s ' \r\n' ' ')
    note "decoded: \"$decoded\""
    trimmed=${decoded#" "}
    [[ ${trimmed%" "} == "$want" ]] || fail "decoded \"$decoded\", sent \"$want\""
    python3 "$DESKTOP_LIB/audio.py" quiet "$WORK/sent.wav" 2 ||
        fail "the sound card did not fall silent after the transmission"
}

# Reads the minilog with adif.py, --strict and the arguments given (its
# encoding and what its lengths count), into MINILOG_FIELDS.
read_minilog() {
    MINILOG_FIELDS=$(python3 "$DESKTOP_LIB/adif.py" --strict "$@" "$MINILOG") ||
        fail "the minilog does not read as ADIF ($*)"
}

# A field of a record of MINILOG_FIELDS (the record's number, the name).
minilog_field() {
    awk -v record="$1" -v name="$2" '$1 == record && $2 == name {
        print substr($0, length($1) + length($2) + 3); exit }' <<<"$MINILOG_FIELDS"
}

# Each argument NAME=VALUE: record 1 has that field with exactly that value.
expect_fields() {
    local pair got
    for pair in "$@"; do
        got=$(minilog_field 1 "${pair%%=*}")
        [[ $got == "${pair#*=}" ]] || fail "${pair%%=*} is \"$got\", expected \"${pair#*=}\""
    done
}

# The minilog holds one record, with the start and end that psk_contact's
# moments bound, the date being the start's.
expect_one_qso_timed() {
    local records date on off
    records=$(grep -cE '^[0-9]+ CALL ' <<<"$MINILOG_FIELDS")
    ((records == 1)) || fail "$records QSOs in the minilog, expected 1"
    date=$(minilog_field 1 QSO_DATE)
    on=$(epoch "$date" "$(minilog_field 1 TIME_ON)") || fail "QSO_DATE $date, TIME_ON not a time"
    off=$(epoch "$date" "$(minilog_field 1 TIME_OFF)") || fail "TIME_OFF not a time"
    # An end before the start is past midnight.
    ((off < on)) && off=$((off + 86400))
    ((ON_FROM <= on && on <= ON_TO)) ||
        fail "QSO start $(stamp "$on"), expected $(stamp "$ON_FROM") to $(stamp "$ON_TO")"
    ((OFF_FROM <= off && off <= OFF_TO)) ||
        fail "QSO end $(stamp "$off"), expected $(stamp "$OFF_FROM") to $(stamp "$OFF_TO")"
    note "QSO from $(stamp "$on") to $(stamp "$off")"
}
epoch() {
    [[ $1 =~ ^[0-9]{8}$ && $2 =~ ^[0-9]{6}$ ]] &&
        date -u -d "${1:0:4}-${1:4:2}-${1:6:2} ${2:0:2}:${2:2:2}:${2:4:2}" +%s
}
stamp() { date -u -d "@$1" '+%Y-%m-%d %H:%M:%S UTC'; }
