#!/usr/bin/env bash
# Our RTTY engine's own window, enabled in the RTTY tab ("-t"): it shows
# beside Morvane, hides while Morvane is minimised and comes back with it;
# its setup dialog moves the mark tone, and Morvane hears of the new mark.
source "$(dirname "$0")/../lib.sh"

ENGINE_TITLE='^MMTTY Engine$'
engine_shown() { [[ -n $(xdotool search --onlyvisible --name "$ENGINE_TITLE" 2>/dev/null) ]]; }

settings "${BASE_SETTINGS[@]}" MMTTY/MMTTYEngineWindowEnabled=1
start_morvane
wait_started
click_mode RTTY
wait_rtty_engine
engine=$(pgrep -P "$MPID" -f morvane-rtty-engine | head -n 1)
[[ -n $engine ]] || fail "no engine beside morvane"
line=$(tr '\0' ' ' <"/proc/$engine/cmdline")
note "engine: $line"
[[ " $line " == *" -t "* && " $line " != *" -a "* ]] || fail "the engine was not started with -t"
wait_window "$ENGINE_TITLE"
ENGINE_WID=$WID
shot shown

# Auto-minimise: the engine's window follows the main window.
xdotool windowminimize "$MAIN_WID" || fail "xdotool windowminimize"
wait_until "! engine_shown" || fail "the engine's window stayed up with Morvane minimised"
note "hidden with Morvane"
xdotool windowactivate "$MAIN_WID" 2>/dev/null || xdotool windowmap "$MAIN_WID"
wait_until engine_shown || fail "the engine's window did not come back with Morvane"
note "shown again"

# The setup dialog: "Setup..." is the window's one button; the mark box is
# the dialog's first field.
WID=$(xdotool search --onlyvisible --name "$ENGINE_TITLE" | head -n 1)
key Tab space
wait_window '^MMTTY Engine Setup$'
shot setup
mark
key ctrl+a
type_text "2000"
key Return
wait_log "MMTTYModule.NewMark: 2000"
wait_until "! find_window '^MMTTY Engine Setup\$'" || fail "the setup dialog stayed open"
WID=$ENGINE_WID
shot mark-moved

WID=$MAIN_WID
close_alt_f4
expect_exit 0
