#!/usr/bin/env bash
# Runs Kelvra as a newcomer would: installs what is missing, builds, starts a local
# kelvra-server with demo accounts on 127.0.0.1, points the client's settings at it and opens
# the client. The server stops when the client exits.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Only what runs here: the client, its modules and the server (the tests are left to
# scripts/test.sh, which reuses what this built).
scripts/build.sh build --target kelvra_programs

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/kelvra"
config_file="${XDG_CONFIG_HOME:-$HOME/.config}/kelvra/kelvra.ini"
db="$data_dir/kelvra-demo.db"
log="$data_dir/kelvra-server.log"
mkdir -p "$data_dir" "$(dirname "$config_file")"

# Port 18080 unless something already listens there; then the server picks a free one.
port=18080
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "Port $port is already in use; letting kelvra-server pick a free port."
    port=0
fi

build/bin/kelvra-server --port "$port" --db "$db" --demo --practice-opponent on >"$log" 2>&1 &
server_pid=$!
stop_server() {
    if kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
}
trap stop_server EXIT INT TERM

base=""
for _ in $(seq 1 100); do
    base=$(sed -n 's/^listening on \(http:\/\/127\.0\.0\.1:[0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$base" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "kelvra-server did not start:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$base" ]; then
    echo "kelvra-server did not report its address; see $log" >&2
    exit 1
fi

# Sets key=value in [section] of an INI file, keeping everything else.
set_ini() { # file section key value
    local file=$1 section=$2 key=$3 value=$4 tmp
    tmp=$(mktemp)
    [ -f "$file" ] || : >"$file"
    awk -v s="[$section]" -v k="$key" -v v="$value" '
        function flush() { if (in_s && !done) { print k "=" v; done = 1 } }
        /^\[.*\][[:space:]]*$/ { flush(); in_s = ($0 == s) }
        in_s && index($0, k "=") == 1 { if (!done) { print k "=" v; done = 1 }; next }
        { print }
        END { flush(); if (!done) { print ""; print s; print k "=" v } }
    ' "$file" >"$tmp"
    mv "$tmp" "$file"
}
set_ini "$config_file" server base "$base"
set_ini "$config_file" web base "$base"

echo
echo "kelvra-server is running at $base (database $db, log $log)."
echo "Client settings written to $config_file."
grep -m1 '^demo accounts:' "$log" || true
echo "Log in with user name \"demo\" and password \"kelvra2026\" (a second account: \"demo2\" / \"kelvra2026\")."
echo

# Later tabs embed a web browser, which refuses to run as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found (DISPLAY is not set): running the client on a virtual X display (xvfb-run);"
    echo "its windows are not visible there. Run this script from a desktop session to see them."
    xvfb-run -a -s "-screen 0 1280x900x24" build/bin/kelvra || status=$?
else
    build/bin/kelvra || status=$?
fi
echo "Client exited; stopping kelvra-server."
exit $status
