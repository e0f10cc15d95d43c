#!/usr/bin/env bash
# Inside a D-Bus session: starts an unlocked gnome-keyring (Secret Service), then runs "$@".
set -euo pipefail
home=$(mktemp -d)
export HOME="$home"
eval "$(printf 'kelvra-test' | gnome-keyring-daemon --daemonize --login 2>/dev/null)" || true
eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
status=0
"$@" || status=$?
rm -rf "$home"
exit $status
