#!/usr/bin/env bash
# What CI costs: clones HEAD into a temporary folder and runs .ci/run there on
# two cores, cold (ccache off) and warm (after the work tree's own build, which
# fills the cache), then prints each wall time and where the build's time went.
#   tools/ci-time.sh [cold|warm|both]   (default both)
# CORES picks the cores (default the last two), COMMIT another commit than
# HEAD (to compare); KEEP=1 keeps the clones.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-both}
case $what in cold|warm|both) ;; *) echo "usage: $0 [cold|warm|both]" >&2; exit 2 ;; esac
n=$(nproc)
cores=${CORES:-$((n > 1 ? n - 2 : 0)),$((n - 1))}
commit=$(git rev-parse "${COMMIT:-HEAD}")
scratch=$(mktemp -d /tmp/ci-time.XXXXXX)
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$scratch"' EXIT

# Sums the step times of a .ninja_log (format 5: start, end, mtime, output,
# hash; milliseconds) by kind of step.
split() {
    awk -F'\t' '
        /^#/ { next }
        # A step with several outputs has a line for each, with one hash.
        seen[$1 FS $5]++ { next }
        { ms = $2 - $1; out = $4
          if (out ~ /\.gch$/) pch += ms
          else if (out ~ /_autogen\/timestamp$|_autogen\/mocs_compilation\.cpp\.o$|mocs_compilation/) moc += ms
          else if (out ~ /\.o$/) cc += ms
          else if (out ~ /\.(a|so)$/ || out !~ /\./) ld += ms
          else other += ms }
        END { printf "  step times summed: precompiled headers %ds, moc %ds, compiles %ds, links and archives %ds, other %ds\n",
                     pch / 1000, moc / 1000, cc / 1000, ld / 1000, other / 1000 }' "$1"
}

run() { # name, then environment assignments
    local name=$1; shift
    local dir=$scratch/$name
    git clone -q --no-hardlinks "$root" "$dir"
    git -C "$dir" checkout -q "$commit"
    local start end
    start=$(date +%s)
    if ! (cd "$dir" && env "$@" CI=true taskset -c "$cores" bash .ci/run > "$scratch/$name.log" 2>&1); then
        echo "$name: .ci/run failed, see $scratch/$name.log (kept)"
        trap - EXIT
        exit 1
    fi
    end=$(date +%s)
    local tests
    tests=$(grep -o 'Total Test time (real) = *[0-9.]* sec' "$scratch/$name.log" | grep -o '[0-9.]* sec' || echo "?")
    printf '%s (cores %s): %dm %02ds wall, tests %s\n' "$name" "$cores" $(((end - start) / 60)) \
        $(((end - start) % 60)) "$tests"
    split "$dir/build-test/.ninja_log"
    grep '^ccache:' "$scratch/$name.log" | sed 's/^/  /' || true
}

echo "commit $commit"
if [[ $what != warm ]]; then
    run cold CCACHE_DISABLE=1
fi
if [[ $what != cold ]]; then
    # The work tree's own build fills the cache, as a developer's ./test.sh does.
    (export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
     export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
     cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
           -DMORVANE_TESTS=ON -DMORVANE_BENCH=ON > /dev/null
     cmake --build "$root/build-test" > /dev/null)
    run warm
fi
