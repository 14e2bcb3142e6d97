#!/usr/bin/env bash
# Runs ctest in build-test/ as test.sh does: the sanitizers' options, the
# offscreen platform, a private sound server and a session bus, and a private
# TMPDIR that must be empty again at the end. Arguments go to ctest.
#   tools/run-tests.sh [ctest arguments]
# Exit status: ctest's, or 1 when the tests left anything in their TMPDIR.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Everything of this run lives in one folder, removed at the end whatever
# happens; the sound server is ended by its process id.
run=$(mktemp -d "${TMPDIR:-/tmp}/morvane-tests.XXXXXX")
have_server=false
cleanup() {
    if $have_server; then
        tools/sound-server.sh stop "$run/sound"
    fi
    rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Without a sound server a developer's run goes on (the tests through one say
# why they skip); CI (MORVANE_CI) needs it.
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null \
    && tools/sound-server.sh start "$run/sound"; then
    have_server=true
    # shellcheck source=/dev/null
    source "$run/sound/env"
elif [[ -n ${MORVANE_CI:-} ]]; then
    echo "no sound server: CI needs one (tools/install-deps.sh)" >&2
    exit 1
else
    echo "no sound server (pulseaudio): the tests through one are skipped"
fi

# The tests' TMPDIR: each test cleans up after itself, so it ends empty.
mkdir "$run/tmp"
export TMPDIR=$run/tmp
# The session's runtime folder, as a desktop gives one: without it Qt and the
# programs would make theirs in TMPDIR.
if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR ]]; then
    mkdir -m 700 "$run/runtime"
    export XDG_RUNTIME_DIR=$run/runtime
fi

status=0
dbus-run-session -- ctest --test-dir build-test --output-on-failure -j "$(nproc)" "$@" \
    || status=$?

left=$(cd "$run/tmp" && find . -mindepth 1 -maxdepth 2 | sed 's|^\./||' | sort)
if [[ -n $left ]]; then
    echo "The tests left these in their TMPDIR (first two levels):"
    sed 's/^/  /' <<<"$left"
    ((status == 0)) && status=1
fi
exit $status
