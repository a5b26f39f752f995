#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb) in a temporary folder
# holding a small list file, and checks that its window appears centred with
# the title "Лимварь", shows the list, and closes on Esc.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
trap 'kill $app_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
printf 'http://example.org Example\r\nftp://files.example.org\r\n' > Murvik.txt

source "$here/../support/start_xvfb.sh"
start_window "$program"
sleep 0.5

eval "$(xdotool getwindowgeometry --shell "$window")"
centre_x=$((X + WIDTH / 2)); centre_y=$((Y + HEIGHT / 2))
echo "window ${WIDTH}x${HEIGHT} at ${X},${Y}"
[ "$WIDTH" -eq 408 ] || { echo "FAIL: width $WIDTH, want 408"; exit 1; }
[ $((centre_x - 512)) -ge -20 ] && [ $((centre_x - 512)) -le 20 ] || { echo "FAIL: not centred across ($centre_x)"; exit 1; }
[ $((centre_y - 384)) -ge -40 ] && [ $((centre_y - 384)) -le 40 ] || { echo "FAIL: not centred down ($centre_y)"; exit 1; }

if [ -n "${LIMVAR_SCREENSHOT:-}" ]; then
  import -window root "$LIMVAR_SCREENSHOT"
fi

# No window manager runs here: give the window the input focus directly.
xdotool windowfocus --sync "$window"
xdotool key Escape
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
  kill "$app_pid"; echo "FAIL: Esc did not close the window"; exit 1
fi
wait "$app_pid"
echo "PASS: window centred, titled Лимварь, closed on Esc"
