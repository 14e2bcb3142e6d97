#!/usr/bin/env bash
# Builds the sanitizer tree in build-test/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

# ccache (when installed) shares objects between clones on this machine:
# paths are taken relative to the clone, the precompiled headers need these
# sloppiness settings to be cached at all, and ccache hashes the checksum file
# beside each .gch in place of the header itself (cmake/PchChecksum.cmake).
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_PCH_EXTSUM=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
have_ccache=false
if command -v ccache >/dev/null && [[ -z ${CCACHE_DISABLE:-} ]]; then
    have_ccache=true
    # A size set in ccache.conf or the environment stands.
    if ccache --show-config | grep -q '^(default) max_size '; then
        export CCACHE_MAXSIZE=5G
    fi
    # This build's own counters: the machine-wide ones mix in every other
    # build running beside it.
    mkdir -p build-test
    export CCACHE_STATSLOG=$PWD/build-test/ccache-stats.log
    rm -f "$CCACHE_STATSLOG"
fi

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON \
      -DMORVANE_TESTS=ON -DMORVANE_BENCH=ON
cmake --build build-test
if $have_ccache; then
    # The log names each compile's source ("# file") and then its counters.
    awk '
        /^# / { source = substr($0, 3); next }
        $0 ~ /^(direct|preprocessed)_cache_hit$/ { hits++ }
        $0 == "cache_miss" { misses++; missed = missed " " source }
        END { total = hits + misses
              printf "ccache: %d hits, %d misses, %.1f %% hit rate\n", hits, misses,
                     total ? 100 * hits / total : 0
              if (misses > 0 && misses <= 20) print "ccache: missed" missed }' \
        "$CCACHE_STATSLOG" 2>/dev/null || echo "ccache: no compiles"
fi

# ctest with the tests' environment (sanitizer options, offscreen platform,
# a private sound server, a session bus and a private TMPDIR that must end
# empty), shared with tools/stress-test.sh.
exec tools/run-tests.sh "$@"
