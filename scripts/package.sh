#!/usr/bin/env bash
# Builds the two Debian packages, kelvra and kelvra-server, into ./build-package (or $1):
#     scripts/package.sh && sudo apt-get install ./build-package/kelvra*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-package}
scripts/install-deps.sh
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DKELVRA_BUILD_TESTS=OFF -DKELVRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
(cd "$build_dir" && cpack -G DEB)
ls -1 "$build_dir"/*.deb
