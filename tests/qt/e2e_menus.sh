#!/usr/bin/env bash
# Starts the built program in a real X server (Xvfb) and chooses every item
# of "Сеть" and "Прочее" with the mouse and the keyboard: the pages reach a
# fake xdg-open, the companion programs (scripts) in the current directory
# start, "Редактировать" hands over the list file, and "Отключка" ends a
# stand-in pppd through the librasapi32.so beside the program.
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
pids=()
cleanup() { # the program first, then its X server
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
mkdir bin run programs
printf 'http://example.org Example\r\n' > Murvik.txt

recorder() { # script record
  printf '#!/bin/sh\nprintf "%%s\\n" "$0" "$@" > "%s.part" && /bin/mv "%s.part" "%s"\n' "$2" "$2" "$2" > "$1"
  chmod +x "$1"
}
recorder bin/xdg-open "$work/opened"
recorder ZELT.EXE "$work/zelt"
recorder pintrak.exe "$work/pintrak"
recorder Welda.exe "$work/welda"

ln -s "$(command -v sleep)" programs/pppd
programs/pppd 600 &
pppd_pid=$!
pids+=("$pppd_pid")
# Its pid file once it runs under its name, as a real pppd writes it.
for _ in $(seq 100); do [ "$(cat "/proc/$pppd_pid/comm" 2>/dev/null)" = pppd ] && break; sleep 0.05; done
echo "$pppd_pid" > run/ppp0.pid

source "$here/../support/start_xvfb.sh"
start_window env PATH="$work/bin:$PATH" LIMVAR_PPP_RUN_DIR="$work/run" "$program"
pids+=("$xvfb_pid" "$app_pid")
sleep 0.5
xdotool windowfocus --sync "$window"

# Opens "Сеть" by a click on its title at the menu bar's left end (no item
# is highlighted yet), or moves on to "Прочее" with Right (its first item is
# highlighted then), goes down to the item (counted from 1, separators
# skipped) and presses Enter.
choose() { # menu(0 Сеть, 1 Прочее) item
  xdotool mousemove --window "$window" 18 10 click 1
  sleep 0.4
  downs=$2
  if [ "$1" = 1 ]; then xdotool key Right; downs=$((downs - 1)); fi
  for _ in $(seq "$downs"); do xdotool key Down; done
  xdotool key Return
}
wait_for() { # file
  for _ in $(seq 100); do [ -f "$1" ] && return 0; sleep 0.1; done
  return 1
}
expect_arg() { # record wanted what
  wait_for "$1" || { echo "FAIL: $3: nothing started"; exit 1; }
  got=$(sed -n 2p "$1")
  [ "$got" = "$2" ] || { echo "FAIL: $3: got '$got', want '$2'"; exit 1; }
  rm -f "$1"
  echo "ok: $3"
}
expect_started() { # record what
  wait_for "$1" || { echo "FAIL: $2: not started"; exit 1; }
  echo "ok: $2 ($(head -n 1 "$1"))"
}

if [ -n "${LIMVAR_SCREENSHOT:-}" ]; then
  xdotool mousemove --window "$window" 18 10 click 1
  sleep 0.5
  import -window root "$LIMVAR_SCREENSHOT-net.png"
  xdotool key Right
  sleep 0.5
  import -window root "$LIMVAR_SCREENSHOT-other.png"
  xdotool key Escape
  sleep 0.3
fi

choose 0 1; expect_arg opened "https://tarvika.livejournal.com/" "Тарвика"
choose 0 2; expect_arg opened "https://zomogo.livejournal.com/" "ЗоМоГо"
choose 0 3; expect_arg opened "https://elborat.livejournal.com/" "Эльборат"
choose 0 4; expect_arg opened "https://yandex.ru/" "Zoruzavezer"
choose 0 5; expect_arg opened "https://yandex.ru/" "Яндекс"
choose 1 1; expect_started zelt "ZELT"
choose 1 2; expect_started pintrak "Извлечь ссылки"
choose 1 3; expect_arg opened "$work/Murvik.txt" "Редактировать"
choose 1 4; expect_started welda "Вельдочка"

choose 0 6
for _ in $(seq 100); do kill -0 "$pppd_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pppd_pid" 2>/dev/null; then echo "FAIL: Отключка left pppd running"; exit 1; fi
echo "ok: Отключка ended the stand-in pppd"
# The window is held for the three seconds after a hang-up; with no link
# left, it answers at once. (The times are shown, not judged.)
start=$(date +%s%N)
choose 0 5; expect_arg opened "https://yandex.ru/" "Яндекс after the hang-up"
echo "   (answered $(( ($(date +%s%N) - start) / 1000000 )) ms after pppd ended)"
start=$(date +%s%N)
choose 0 6
choose 0 5; expect_arg opened "https://yandex.ru/" "Яндекс after Отключка with no link"
echo "   (answered $(( ($(date +%s%N) - start) / 1000000 )) ms after Отключка)"

kill -0 "$app_pid" || { echo "FAIL: the program ended"; exit 1; }
echo "PASS: every item of Сеть and Прочее"
