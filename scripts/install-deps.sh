#!/usr/bin/env bash
# Installs the Debian 12 packages Kelvra builds, runs and tests with (only the missing ones).
set -euo pipefail

packages=(
    cmake g++ make pkg-config ccache
    qt6-base-dev qtkeychain-qt6-dev libqt6opengl6-dev
    libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libzip-dev libturbojpeg0-dev libjpeg62-turbo-dev
    libcpp-httplib-dev libcli11-dev libsqlite3-dev libicu-dev libcairo2-dev libgtest-dev libbenchmark-dev
    xvfb xauth xdg-utils fontconfig fonts-noto-cjk fonts-dejavu-core libgl1-mesa-dri
    dbus dbus-x11 gnome-keyring libsecret-1-0 imagemagick openssl curl
    xdotool desktop-file-utils appstream at-spi2-core python3-pyatspi gir1.2-atspi-2.0
    qt6-multimedia-dev libqt6multimedia6 espeak-ng sox
    qt6-webengine-dev libqt6webenginecore6-bin
    clang-14 libclang-rt-14-dev
    libpqxx-dev postgresql-15
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
