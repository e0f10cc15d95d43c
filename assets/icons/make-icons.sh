#!/usr/bin/env bash
# Draws the icon's PNG sizes into assets/icons/<N>x<N>/kelvra.png (kept in the repository).
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -fPIC make_icons.cpp -o "$tmp/make_icons" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_icons" .
