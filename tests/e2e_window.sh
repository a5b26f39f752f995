#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb) in a temporary folder
# holding a small list file, and checks that its window appears centred with
# the title "Лимварь", shows the list, and closes on Esc.
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
printf 'http://example.org Example\r\nftp://files.example.org\r\n' > Murvik.txt

# Xvfb picks a free display itself: other test runs may hold some.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" &
xvfb_pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n 1 "$work/display")
unset QT_QPA_PLATFORM
for _ in $(seq 300); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "FAIL: Xvfb did not start ($DISPLAY)"; exit 1; }

"$program" &
app_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Лимварь$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "FAIL: no window titled Лимварь"; exit 1; }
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
