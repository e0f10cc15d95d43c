#!/usr/bin/env bash
# The server load generator on PostgreSQL: a throw-away cluster (scripts/postgres-cluster.sh),
# two fresh databases (the load and the page costs), then bench/server_load.sh with --db and
# --pages-db; further arguments go to it, e.g. --servers 2 for two server processes on the one
# database, the clients' connections spread over both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/postgres-cluster.sh
trap postgres_cluster_stop EXIT
postgres_cluster_start
base=${KELVRA_PG_ADDRESS%/postgres}
psql -q "$KELVRA_PG_ADDRESS" -c "CREATE DATABASE kelvra_load" -c "CREATE DATABASE kelvra_pages"
bench/server_load.sh --db "$base/kelvra_load" --pages-db "$base/kelvra_pages" "$@"
