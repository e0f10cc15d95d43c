#!/usr/bin/env bash
# Runs picture_bench with its floor tools: installs libjpeg-turbo's djpeg (libjpeg-turbo-progs)
# and curl when missing. Usage: bench/run-picture-bench.sh BUILD_DIR [ITERATIONS]
set -euo pipefail
build=${1:?build folder configured with -DKELVRA_BUILD_BENCH=ON}
missing=()
command -v djpeg >/dev/null || missing+=(libjpeg-turbo-progs)
command -v curl >/dev/null || missing+=(curl)
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
QT_QPA_PLATFORM=offscreen "$build/bin/picture_bench" "${2:-30}"
