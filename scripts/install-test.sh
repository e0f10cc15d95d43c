#!/usr/bin/env bash
# Installs the two Debian packages built from a build folder (default ./build) on this machine
# and uses them as a player and a host would:
#   - both packages install with apt-get; the desktop entry, the AppStream data and the unit pass
#     their validators; the service's user, configuration and state folder are in place;
#   - the service runs as installed: by systemd where systemd runs, otherwise its unit's ExecStart
#     is run as the unit's user with its state folder and umask, reading /etc/kelvra-server/
#     kelvra-server.conf (given short duel time limits here, to play a duel in seconds);
#   - the installed client (/usr/bin/kelvra, started as its desktop entry says, under Xvfb with a
#     fresh home and the default settings) logs in to the service and plays a random-numbers duel
#     against its practice opponent, worked from outside by an accessibility robot
#     (tests/e2e/installed/play_duel.py), which reads the result window.
# Both packages are purged at the end. Needs root, or sudo, for apt-get. Used by scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
conf=/etc/kelvra-server/kelvra-server.conf
service_url=http://127.0.0.1:18080
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
as_root() { "${sudo_cmd[@]}" "$@"; }
fail() { echo "install test: $*" >&2; exit 1; }

for p in kelvra kelvra-server; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fail "the package $p is installed on this machine already; remove it first (apt-get purge $p)"
    fi
done
if ss -ltn 2>/dev/null | grep -q ':18080 '; then
    fail "port 18080, the service's port, is in use on this machine"
fi

# The packages, from the same build as the tests (the install prefix only changes install paths).
cmake -S . -B "$build_dir" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build_dir" -j"$(nproc)" --target kelvra kelvra-server
rm -f "$build_dir"/kelvra*.deb
(cd "$build_dir" && cpack -G DEB >/dev/null)
client_deb=$(ls "$build_dir"/kelvra_*.deb)
server_deb=$(ls "$build_dir"/kelvra-server_*.deb)

scratch=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        as_root kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    [ -d /run/systemd/system ] && as_root systemctl stop kelvra-server 2>/dev/null || true
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kelvra kelvra-server >/dev/null 2>&1 || true
    rm -rf "$scratch"
}
trap cleanup EXIT

echo "== installing $(basename "$client_deb") $(basename "$server_deb")"
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "./$client_deb" "./$server_deb" >/dev/null

echo "== what the packages put in place"
desktop=/usr/share/applications/org.kelvra.Kelvra.desktop
for f in /usr/bin/kelvra /usr/bin/kelvra-server "$desktop" /usr/share/metainfo/org.kelvra.Kelvra.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/org.kelvra.Kelvra.png /usr/share/kelvra/Skin /lib/systemd/system/kelvra-server.service \
    "$conf"; do
    [ -e "$f" ] || fail "$f is missing after the installation"
done
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic /usr/share/metainfo/org.kelvra.Kelvra.metainfo.xml >/dev/null ||
    appstreamcli validate --no-net /usr/share/metainfo/org.kelvra.Kelvra.metainfo.xml
if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify /lib/systemd/system/kelvra-server.service
fi
getent passwd kelvra-server >/dev/null || fail "no system user kelvra-server"
[ "$(stat -c '%a %U:%G' "$conf")" = "640 root:kelvra-server" ] || fail "$conf is $(stat -c '%a %U:%G' "$conf")"
[ "$(stat -c '%U' /var/lib/kelvra-server)" = kelvra-server ] || fail "/var/lib/kelvra-server is not the service's"

echo "== the service"
as_root sed -i -e 's/^# memorise-ms = .*/memorise-ms = 3000/' -e 's/^# recall-ms = .*/recall-ms = 5000/' \
    -e 's/^# opponent-delay-ms = .*/opponent-delay-ms = 500/' "$conf"
unit=/lib/systemd/system/kelvra-server.service
unit_value() { sed -n "s/^$1=//p" "$unit" | head -1; }
if [ -d /run/systemd/system ]; then
    as_root systemctl restart kelvra-server
else
    # No systemd here (a container): run what the unit runs, as it would.
    read -r -a exec_start <<<"$(unit_value ExecStart)"
    "${sudo_cmd[@]}" setpriv --reuid="$(unit_value User)" --regid="$(unit_value Group)" --init-groups \
        sh -c "umask $(unit_value UMask); exec \"\$@\"" sh "${exec_start[@]}" >"$scratch/service.log" 2>&1 &
    server_pid=$!
fi
for _ in $(seq 100); do
    curl -s -o /dev/null "$service_url/" && break
    sleep 0.1
done
curl -s -o /dev/null "$service_url/" || { cat "$scratch/service.log" 2>/dev/null; fail "the service does not answer"; }
player=installer password=installer-pass1
printf '%s\n' "$password" | as_root runuser -u kelvra-server -- /usr/bin/kelvra-server --config "$conf" adduser "$player"

echo "== the installed client plays a duel against the practice opponent"
# Started as its menu entry says, under Xvfb with a fresh home (default settings: the service's
# address) and a session bus with the accessibility bus; tests/e2e/installed/play_duel.py works
# it from outside, by the accessible names and the keyboard.
mkdir -m 700 "$scratch/home" "$scratch/runtime"
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | sed 's/ %[fFuU]//')
(
    export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
    unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME QT_QPA_PLATFORM
    export robot_client=$exec_line robot_player=$player robot_password=$password
    export robot_log=$scratch/client.log robot_shots=${KELVRA_INSTALL_SHOTS:-$scratch}
    xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
        /usr/libexec/at-spi-bus-launcher --launch-immediately &
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 $robot_client >"$robot_log" 2>&1 &
        client=$!
        trap "kill $client 2>/dev/null || true" EXIT
        /usr/bin/python3 tests/e2e/installed/play_duel.py "$robot_player" "$robot_password" "$robot_shots"
    ' 2> >(grep -v -e "^dbus-daemon" -e "SpiRegistry" -e "GNOME_KEYRING" >&2)
) || { tail -20 "$scratch/client.log" >&2; fail "the installed client did not play its duel"; }
echo "== install test passed"
