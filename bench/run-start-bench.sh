#!/usr/bin/env bash
# Start-up of the client until its login window is mapped, against the least Qt widget program
# showing one Chinese label (the floor) and a bare Qt dialog (with Chinese captions, and the
# same in Latin letters), on a fresh Xvfb display.
# Usage: bench/run-start-bench.sh BUILD_DIR [ITERATIONS]
set -euo pipefail
build=${1:?build folder configured with -DKELVRA_BUILD_BENCH=ON}
# One session bus for both programs, as on a desktop: without one, every Qt program starts
# dbus-launch itself through its accessibility bridge.
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
    "$build/bin/start_bench" "${2:-30}" "$build/bin/bare_qt_label" "$build/bin/bare_qt_window_latin" \
    "$build/bin/bare_qt_window" \
    "$build/bin/kelvra"
