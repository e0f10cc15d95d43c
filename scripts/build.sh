#!/usr/bin/env bash
# Configures and builds Kelvra into ./build (or $1). Further arguments: "--target T" builds only
# T (repeatable; default: everything), anything else goes to the configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
shift || true
configure=()
targets=()
while [ $# -gt 0 ]; do
    case $1 in
    --target)
        targets+=(--target "$2")
        shift 2
        ;;
    *)
        configure+=("$1")
        shift
        ;;
    esac
done
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${configure[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "${targets[@]}"
