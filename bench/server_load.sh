#!/bin/sh
# Builds and runs the server load generator next to nginx (installed here when missing, never by
# the tests). Loopback only; each phase is bounded by --seconds. Arguments go to server_load.
set -e
cd "$(dirname "$0")/.."
if [ ! -x /usr/sbin/nginx ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get install -y --no-install-recommends nginx-light
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target server_load
exec "$build/bin/server_load" "$@"
