#!/bin/sh
# Builds and runs the server load generator next to nginx, with wrk (both installed here when
# missing, never by the tests). Loopback only; each phase is bounded by --seconds. Arguments go to server_load.
set -e
cd "$(dirname "$0")/.."
# nginx is the anchor; wrk (event-driven) measures both without a client thread per connection.
missing=""
[ -x /usr/sbin/nginx ] || missing="nginx-light"
[ -x /usr/bin/wrk ] || missing="$missing wrk"
if [ -n "$missing" ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    # shellcheck disable=SC2086
    $sudo_cmd apt-get install -y --no-install-recommends $missing
fi
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
build=${BUILD_DIR:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target server_load
exec "$build/bin/server_load" "$@"
