#!/usr/bin/env bash
# Builds the sanitizer tree in build-test/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

# ccache (when installed) shares objects between clones on this machine:
# paths are taken relative to the clone, and the precompiled headers need
# these sloppiness settings to be cached at all.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
have_ccache=false
if command -v ccache >/dev/null && [[ -z ${CCACHE_DISABLE:-} ]]; then
    have_ccache=true
    ccache --zero-stats >/dev/null
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
      -DMORVANE_TESTS=ON -DMORVANE_BENCH=ON
cmake --build build-test
if $have_ccache; then
    ccache --print-stats | awk -F'\t' '
        $1 ~ /^(direct|preprocessed)_cache_hit$/ { hits += $2 }
        $1 == "cache_miss" { misses = $2 }
        END { total = hits + misses
              printf "ccache: %d hits, %d misses, %.1f %% hit rate\n", hits, misses,
                     total ? 100 * hits / total : 0 }'
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
jobs=$(nproc)
exec dbus-run-session -- ctest --test-dir build-test --output-on-failure -j "$jobs" "$@"
