# Sourced by the end-to-end tests.
#
# start_xvfb starts an X server (Xvfb) on a display that nothing else uses,
# exports DISPLAY and sets xvfb_pid. A display whose socket or lock file is
# left over from a server that was killed is passed by: a new server there
# would not get the socket, and clients would not reach it.
#
# start_window CMD... starts an X server and the program in it, and waits
# for its window titled "Лимварь"; sets xvfb_pid, app_pid and window. CMD
# must exec the program (env does), so that the window carries its pid. A
# start whose program cannot reach the new server (seen now and then on a
# loaded machine) is tried again with a new server, three times at most.
start_xvfb() {
  local n
  xvfb_log=$(mktemp)
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 5000))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      if [ -S "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        unset QT_QPA_PLATFORM
        return 0
      fi
      sleep 0.05
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "FAIL: no X server could be started"
  return 1
}

# The window's title as UTF-8, whatever the locale of the test.
window_title() { # window
  LC_ALL=C.UTF-8 xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null |
    sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'
}

start_window() {
  local attempt
  for attempt in 1 2 3; do
    start_xvfb || return 1
    "$@" &
    app_pid=$!
    window=""
    for _ in $(seq 100); do
      # By the program's pid, not by its title: in the C locale xdotool
      # cannot read a title that is not ASCII.
      window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -n 1 || true)
      if [ -n "$window" ] && [ "$(window_title "$window")" = 'Лимварь' ]; then
        rm -f "$xvfb_log"
        return 0
      fi
      kill -0 "$app_pid" 2>/dev/null || break
      sleep 0.1
    done
    echo "attempt $attempt: no window on $DISPLAY; the X server said:"
    cat "$xvfb_log"
    rm -f "$xvfb_log"
    kill "$app_pid" "$xvfb_pid" 2>/dev/null || true
    wait "$app_pid" "$xvfb_pid" 2>/dev/null || true
  done
  echo "FAIL: no window titled Лимварь"
  return 1
}
