#!/usr/bin/env bash
# Installs what is missing, builds everything the tests need and runs every test twice: once in
# a normal build (./build) and once in a build with AddressSanitizer and UndefinedBehaviorSanitizer
# (./build-asan, option KELVRA_SANITIZE). Extra arguments go to both ctest runs. Between the two,
# installs the Debian packages made from the normal build and plays a duel with them
# (scripts/install-test.sh; they are purged again). Then builds the fuzz targets (./build-fuzz)
# and runs each for KELVRA_FUZZ_SECONDS (default 20) seconds.
# The server tests run on both stores: a throw-away PostgreSQL cluster (scripts/postgres-cluster.sh)
# serves the "pg." tests, which must not be skipped here.
# KELVRA_BUILD_DIR and KELVRA_ASAN_BUILD_DIR choose other build folders.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build_dir=${KELVRA_BUILD_DIR:-build}
asan_dir=${KELVRA_ASAN_BUILD_DIR:-build-asan}

scripts/install-deps.sh

# Sanitizer run-time options; they also apply while the build lists the GoogleTest cases.
# Any report ends the program with an error. LeakSanitizer stays on; memory that a library keeps
# until exit on purpose would be listed in tests/sanitizer/lsan.supp.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Tests never see the real home: home, XDG folders, the runtime folder and TMPDIR are fresh
# folders, removed at the end even when a test crashed and left files behind. (Each test
# program also makes its own home, see tests/support/test_home.cpp.) Builds keep the real
# home, where ccache keeps its cache.
scratch=$(mktemp -d)
source scripts/postgres-cluster.sh
trap 'postgres_cluster_stop; rm -rf "$scratch"' EXIT
postgres_cluster_start
export KELVRA_TEST_POSTGRES=$KELVRA_PG_ADDRESS KELVRA_REQUIRE_POSTGRES=1
run_suite() { # build folder, ctest arguments
    local dir=$1 run
    shift
    run=$(mktemp -d "$scratch/run.XXXXXX")
    for d in home config data cache state runtime tmp; do mkdir -m 700 "$run/$d"; done
    echo "== tests in $dir"
    (
        export HOME=$run/home XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_CACHE_HOME=$run/cache
        export XDG_STATE_HOME=$run/state XDG_RUNTIME_DIR=$run/runtime TMPDIR=$run/tmp
        export QT_QPA_PLATFORM=offscreen # widgets run offscreen
        # A private D-Bus session with an unlocked keyring serves the secret store.
        dbus-run-session -- scripts/with-keyring.sh ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" "$@"
    )
}

step() { # what, command...: runs the command and reports how long it took
    local what=$1 start=$SECONDS rc=0
    shift
    "$@" || rc=$?
    echo "== $what: $((SECONDS - start)) s"
    return $rc
}

status=0
step "build ($build_dir)" scripts/build.sh "$build_dir"
step "tests ($build_dir)" run_suite "$build_dir" "$@" || status=1
# The Debian packages made from that build, installed on this machine and used (needs root or sudo).
step "install test" scripts/install-test.sh "$build_dir" || status=1
step "build ($asan_dir)" scripts/build.sh "$asan_dir" -DKELVRA_SANITIZE=ON -DKELVRA_BUILD_BENCH=OFF
step "tests ($asan_dir)" run_suite "$asan_dir" "$@" || status=1
step "fuzzing (build-fuzz)" scripts/fuzz.sh "${KELVRA_FUZZ_SECONDS:-20}" || status=1
exit $status
