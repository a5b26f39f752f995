#!/usr/bin/env bash
# Starts the built program under a headless Wayland compositor (weston) in a
# temporary folder holding a small list file, and checks what the
# compositor got: a window titled "Лимварь" with the program's app id, and,
# in the compositor's screenshot, the list drawn in its colour. (Headless
# weston has no keyboard to press Esc with; the window is ended by a signal.)
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
weston_pid=""
app_pid=""
trap 'kill $app_pid 2>/dev/null; kill $weston_pid 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
printf 'http://example.org Example\r\nftp://files.example.org\r\n' > Murvik.txt
mkdir -m 700 run
export XDG_RUNTIME_DIR=$work/run
socket=limvar-test
unset DISPLAY

weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --idle-time=0 \
  --debug --socket="$socket" >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { echo "FAIL: weston did not start:"; cat "$work/weston.log"; exit 1; }

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$program" 2>"$work/protocol.log" &
app_pid=$!
# Shown: the first configure acknowledged, then a buffer committed.
shown() { awk '/ack_configure/ { acked = 1 } acked && /wl_surface@[0-9]+\.commit/ { found = 1 } END { exit !found }' "$work/protocol.log"; }
for _ in $(seq 100); do shown && break; kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
shown || { echo "FAIL: no window committed"; tail -20 "$work/protocol.log"; exit 1; }
grep -q 'set_title("Лимварь")' "$work/protocol.log" || { echo "FAIL: no title Лимварь"; exit 1; }
grep -q 'set_app_id("io.github.limvar.Limvar")' "$work/protocol.log" || { echo "FAIL: wrong app id"; exit 1; }
echo "ok: a window titled Лимварь with the app id io.github.limvar.Limvar"

# The list's face, light yellow, fills most of 393 x 177 pixels.
list_colour=
for _ in $(seq 50); do
  rm -f wayland-screenshot-*.png
  WAYLAND_DISPLAY=$socket timeout 10 weston-screenshooter >/dev/null 2>&1 || true
  shot=$(ls wayland-screenshot-*.png 2>/dev/null | head -n 1 || true)
  if [ -n "$shot" ]; then
    list_colour=$(convert "$shot" -fill black +opaque '#ffffdc' -fill white -opaque '#ffffdc' \
      -format '%[fx:int(mean*w*h)]' info:)
    [ "$list_colour" -gt $((393 * 177 * 8 / 10)) ] && break
  fi
  sleep 0.2
done
[ -n "$list_colour" ] && [ "$list_colour" -gt $((393 * 177 * 8 / 10)) ] ||
  { echo "FAIL: the list is not on the screen ($list_colour pixels of its colour)"; exit 1; }
if [ -n "${LIMVAR_SCREENSHOT:-}" ]; then cp "$shot" "$LIMVAR_SCREENSHOT"; fi
kill -0 "$app_pid" || { echo "FAIL: the program ended"; exit 1; }
echo "PASS: the window under Wayland ($list_colour pixels of the list)"
