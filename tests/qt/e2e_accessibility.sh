#!/usr/bin/env bash
# Starts the built program in a real X server with a session bus of its own
# and the accessibility bus the desktop provides, and reads it through
# AT-SPI (e2e_accessibility.py).
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
bus_pid=""
xvfb_pid=""
app_pid=""
trap 'kill $app_pid $xvfb_pid 2>/dev/null; [ -z "$bus_pid" ] || kill "$bus_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
printf 'http://example.org Example\r\nftp://files.example.org\r\n' > Murvik.txt

# A session bus for this test alone; the accessibility bus is started on
# it by D-Bus activation, as in a desktop session.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus-address" 4>"$work/bus-pid"
bus_pid=$(cat "$work/bus-pid")
export DBUS_SESSION_BUS_ADDRESS=$(cat "$work/bus-address")
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

source "$here/../support/start_xvfb.sh"
start_window "$program"
sleep 0.5
/usr/bin/python3 "$here/e2e_accessibility.py" "$window" 60 34
echo "PASS: the window read through AT-SPI"
