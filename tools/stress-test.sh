#!/usr/bin/env bash
# Runs the whole test suite twice beside a load on every core (stress-ng), as
# a busy machine or CI runner would: no verdict may depend on the machine's
# speed. Needs build-test/ built (test.sh builds it). Arguments go to ctest.
#   tools/stress-test.sh [ctest arguments]
# STRESS_RUNS sets the number of runs (default 2). Exit status 1 when any run
# failed. The load is ended by its process id whatever happens.
set -uo pipefail
cd "$(dirname "$0")/.."

if ! command -v stress-ng >/dev/null; then
    echo "stress-ng is not installed (tools/install-deps.sh)" >&2
    exit 1
fi
if [[ ! -f build-test/CTestTestfile.cmake ]]; then
    echo "build-test/ is not built: run ./test.sh first" >&2
    exit 1
fi

# stress-ng leads its own process group: the whole group ends with it.
load_pid=
stop_load() {
    if [[ -n $load_pid ]]; then
        kill -TERM -- "-$load_pid" 2>/dev/null
        wait "$load_pid" 2>/dev/null
        load_pid=
    fi
}
trap stop_load EXIT
trap 'exit 130' INT TERM

set -m
stress-ng --cpu "$(nproc)" --quiet >/dev/null 2>&1 &
load_pid=$!
set +m
echo "load: stress-ng --cpu $(nproc) (pid $load_pid)"

status=0
runs=${STRESS_RUNS:-2}
for ((run = 1; run <= runs; ++run)); do
    echo "=== run $run of $runs under load"
    start=$SECONDS
    if tools/run-tests.sh "$@"; then
        echo "=== run $run passed in $((SECONDS - start)) s"
    else
        echo "=== run $run FAILED in $((SECONDS - start)) s"
        status=1
    fi
done
exit $status
