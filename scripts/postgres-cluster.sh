#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster in a temporary folder, on loopback, for tests and the
# load generator. Source this file, then:
#
#   postgres_cluster_start        # sets KELVRA_PG_DIR and KELVRA_PG_ADDRESS
#   trap postgres_cluster_stop EXIT
#
# KELVRA_PG_ADDRESS is postgresql://kelvra@127.0.0.1:PORT/postgres (trust authentication on
# loopback only; nothing listens elsewhere). initdb refuses to run as root: as root the cluster
# runs as the "postgres" user the package creates (or "nobody" when there is none).

pg_bin=${KELVRA_PG_BIN:-/usr/lib/postgresql/15/bin}

postgres_cluster_run() { # command...: as the cluster's owner
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$KELVRA_PG_OWNER" -- "$@"
    else
        "$@"
    fi
}

postgres_cluster_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

postgres_cluster_start() {
    if [ ! -x "$pg_bin/initdb" ]; then
        echo "postgres-cluster: $pg_bin/initdb is missing (package postgresql-15)" >&2
        return 1
    fi
    KELVRA_PG_OWNER=$(id -un)
    if [ "$(id -u)" -eq 0 ]; then
        KELVRA_PG_OWNER=postgres
        id postgres >/dev/null 2>&1 || KELVRA_PG_OWNER=nobody
    fi
    KELVRA_PG_DIR=$(mktemp -d /tmp/kelvra-pg.XXXXXX)
    chmod 755 "$KELVRA_PG_DIR"
    mkdir -p "$KELVRA_PG_DIR/data" "$KELVRA_PG_DIR/socket"
    if [ "$(id -u)" -eq 0 ]; then chown -R "$KELVRA_PG_OWNER" "$KELVRA_PG_DIR"; fi
    postgres_cluster_run "$pg_bin/initdb" -D "$KELVRA_PG_DIR/data" -A trust -U kelvra -E UTF8 --no-locale \
        >"$KELVRA_PG_DIR/initdb.log" 2>&1 || { cat "$KELVRA_PG_DIR/initdb.log" >&2; return 1; }
    local port tries=0
    while :; do
        port=$(postgres_cluster_free_port)
        # The tests make many short connections; fsync buys nothing for a throw-away cluster.
        if postgres_cluster_run "$pg_bin/pg_ctl" -D "$KELVRA_PG_DIR/data" -l "$KELVRA_PG_DIR/server.log" -w \
            -o "-k $KELVRA_PG_DIR/socket -h 127.0.0.1 -p $port -c fsync=off -c max_connections=300" \
            start >/dev/null; then
            break
        fi
        tries=$((tries + 1))
        if [ $tries -ge 3 ]; then
            cat "$KELVRA_PG_DIR/server.log" >&2
            return 1
        fi
    done
    KELVRA_PG_ADDRESS=postgresql://kelvra@127.0.0.1:$port/postgres
    export KELVRA_PG_DIR KELVRA_PG_ADDRESS KELVRA_PG_OWNER
    echo "== PostgreSQL cluster at $KELVRA_PG_ADDRESS"
}

postgres_cluster_stop() {
    [ -n "${KELVRA_PG_DIR:-}" ] && [ -d "$KELVRA_PG_DIR" ] || return 0
    postgres_cluster_run "$pg_bin/pg_ctl" -D "$KELVRA_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$KELVRA_PG_DIR"
    KELVRA_PG_DIR=
}
