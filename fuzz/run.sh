#!/usr/bin/env bash
# Runs every fuzz target (or the targets named) for SECONDS, JOBS at a time
# (default: the core count), and prints a table of executions, coverage and
# crashes.
#   fuzz/run.sh SECONDS [JOBS [TARGET...]]
# New corpus entries gather in build-fuzz/corpus/<target>/; crashes, hangs and
# leaks in build-fuzz/crashes/<target>/. Worth keeping: copy them (small) to
# fuzz/corpus/<target>/ or, with a test, fuzz/crashes/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [JOBS [TARGET...]]}
jobs=${2:-$(nproc)}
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

targets=()
for f in fuzz/*.cpp; do
    name=$(basename "$f" .cpp)
    if ((${#named[@]})) && [[ " ${named[*]} " != *" $name "* ]]; then
        continue
    fi
    [[ -x build-fuzz/fuzz/fuzz_$name ]] && targets+=("$name")
done

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_one() {
    local name=$1 seconds=$2
    local work=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
    mkdir -p "$work" "$crashes" build-fuzz/logs
    local seeds=()
    [[ -d fuzz/corpus/$name ]] && seeds+=("fuzz/corpus/$name")
    [[ -d fuzz/crashes/$name ]] && seeds+=("fuzz/crashes/$name")
    # Each target keeps going after a find, so that one run reports them all.
    build-fuzz/fuzz/fuzz_"$name" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=2 \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -fork=1 -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$crashes/" \
        >build-fuzz/logs/"$name".log 2>&1 || true
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {} '"$seconds"

printf '%-18s %14s %10s %8s\n' target executions coverage crashes
total=0
for name in "${targets[@]}"; do
    log=build-fuzz/logs/$name.log
    # Fork mode reports "#<executions>: cov: <edges> ..." as it goes.
    read -r execs cov < <(awk '/^#[0-9]+:? .*cov: / { e = $1; sub(/^#/, "", e); sub(/:$/, "", e)
                                                   for (i = 1; i < NF; ++i) if ($i == "cov:") c = $(i + 1) }
                              END { print e + 0, c + 0 }' "$log")
    crashes=$(find build-fuzz/crashes/"$name" -type f | wc -l)
    total=$((total + execs))
    printf '%-18s %14d %10d %8d\n' "$name" "$execs" "$cov" "$crashes"
done
printf '%-18s %14d\n' total "$total"
