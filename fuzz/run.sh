#!/usr/bin/env bash
# Runs every fuzz target (or the targets named) for SECONDS, JOBS at a time
# (default: the core count), each with its share of the cores as workers
# (cores / JOBS, at least one), and prints a table of executions, coverage and
# finds of each kind: timeouts, crashes (sanitizer reports, traps, aborts)
# and leaks.
#   fuzz/run.sh SECONDS [JOBS [TARGET...]]
# New corpus entries gather in build-fuzz/corpus/<target>/; crashes, hangs and
# leaks in build-fuzz/crashes/<target>/ and the run's log in
# build-fuzz/logs/<target>.log. Worth keeping: copy them (small) to
# fuzz/corpus/<target>/ or, with a test, fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS [TARGET...]]}
jobs=${2:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "fuzz/run.sh: JOBS must be a whole number from 1" >&2; exit 2; }
workers=$(($(nproc) / jobs > 1 ? $(nproc) / jobs : 1))
shift $(($# < 2 ? $# : 2))
named=("$@")

packages=(clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=""
    [[ $(id -u) -ne 0 ]] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
tools/install-deps.sh

export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMORVANE_FUZZ=ON -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF -DMORVANE_MOLD=OFF >/dev/null
cmake --build build-fuzz --target fuzz_all

# An input's time limit, in seconds. Targets whose single input may take long
# have their own: the partners' longest values laid out in the window's boxes
# take half a second on a quiet machine, the RTTY engine's receiver fed its
# longest audio a quarter; a busy machine takes several times longer.
default_timeout=2
declare -A timeout_of=([dde_partner]=10 [rtty_engine_receive]=5)

targets=()
for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    if ((${#named[@]})) && [[ " ${named[*]} " != *" $name "* ]]; then
        continue
    fi
    [[ -x build-fuzz/fuzz/fuzz_$name ]] && targets+=("$name")
done

export QT_QPA_PLATFORM=offscreen
# A small quarantine: the partners' and the receivers' large buffers are then
# reused instead of mapped afresh for each input, which halves an input's
# time; a use after free is still caught within the last 16 MB freed.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:quarantine_size_mb=16
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
    local name=$1 timeout=$2 seconds=$3
    local work=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
    mkdir -p "$work" "$crashes" build-fuzz/logs
    local seeds=()
    [[ -d fuzz/corpus/$name ]] && seeds+=("fuzz/corpus/$name")
    [[ -d fuzz/crashes/$name ]] && seeds+=("fuzz/crashes/$name")
    # Each target keeps going after a find, so that one run reports them all.
    build-fuzz/fuzz/fuzz_"$name" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout="$timeout" \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -fork="$workers" -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$crashes/" \
        >build-fuzz/logs/"$name".log 2>&1 || true
}
export -f run_one
export workers
for name in "${targets[@]}"; do
    echo "$name ${timeout_of[$name]:-$default_timeout}"
done | xargs -P "$jobs" -L1 bash -c 'run_one "$0" "$1" '"$seconds"

printf '%-20s %11s %9s %9s %8s %6s\n' target executions coverage timeouts crashes leaks
total=0
for name in "${targets[@]}"; do
    log=build-fuzz/logs/$name.log
    # Fork mode reports "#<executions>: cov: <edges> ... oom/timeout/crash:
    # <o>/<t>/<c> ..." after each job, and prints the "ERROR:" lines of each
    # job that ended in a find: a leak's job, whether LeakSanitizer found it
    # after an input or at the job's exit, counts among the crashes there.
    read -r execs cov ooms timeouts ended < <(awk '
        /^#[0-9]+:? .*cov: / {
            e = $1; sub(/^#/, "", e); sub(/:$/, "", e)
            for (i = 1; i < NF; ++i) {
                if ($i == "cov:") c = $(i + 1)
                if ($i == "oom/timeout/crash:") { split($(i + 1), k, "/"); o = k[1]; t = k[2]; x = k[3] }
            }
        }
        END { print e + 0, c + 0, o + 0, t + 0, x + 0 }' "$log")
    leaks=$(grep -c 'ERROR: LeakSanitizer' "$log" || true)
    crashes=$((ended > leaks ? ended - leaks : 0))
    # Running out of memory is a crash of its kind here.
    crashes=$((crashes + ooms))
    total=$((total + execs))
    printf '%-20s %11d %9d %9d %8d %6d\n' "$name" "$execs" "$cov" "$timeouts" "$crashes" "$leaks"
done
printf '%-20s %11d\n' total "$total"
