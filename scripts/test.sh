#!/usr/bin/env bash
# Installs what is missing, builds everything the tests need and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
# Widgets run offscreen; a private D-Bus session with an unlocked keyring serves the secret store.
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- scripts/with-keyring.sh ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
