# Sourced by the end-to-end tests: start_xvfb starts an X server (Xvfb) on a
# display that nothing else uses, exports DISPLAY and sets xvfb_pid. A
# display whose socket or lock file is left over from a server that was
# killed is passed by: a new server there would not get the socket, and
# clients would not reach it.
start_xvfb() {
  local n
  for _ in $(seq 20); do
    n=$((100 + RANDOM % 5000))
    if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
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
